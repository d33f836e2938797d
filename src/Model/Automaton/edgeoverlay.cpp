#include "Model/Automaton/edgeoverlay.h"

#include <GL/gl.h>

namespace Model {
namespace Automaton {

EdgeOverlay::EdgeOverlay()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    // The line offset pulls the outlines in front of their own faces; the
    // fill offset alone does nothing for lines.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-2.5f, -2.5f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(2.0f);
}

EdgeOverlay::~EdgeOverlay()
{
    glPopAttrib();
}

} // namespace Automaton
} // namespace Model
