#ifndef TESTS_SUPPORT_PAINTERACCESS_H
#define TESTS_SUPPORT_PAINTERACCESS_H

#include "Model/Automaton/totalvolumepainter.h"

namespace Model {
namespace Automaton {

// Read access to a painter's face lists, for tests.
class TotalVolumePainterTestAccess
{
public:
    static const Geometry::FaceList &opaque(const TotalVolumePainter &p) { return p.opaqueFaces; }
    static const Geometry::FaceList &transparent(const TotalVolumePainter &p) { return p.transparentFaces; }
    static const Geometry::FaceList &outlines(const TotalVolumePainter &p) { return p.emptyOutlineFaces; }
    static AtomicRenderer &atoms(TotalVolumePainter &p) { return p.atomicRenderer; }
    // For drawing tests that need a colour of their own on the outlines.
    static void setEdgeColor(TotalVolumePainter &p, float r, float g, float b)
    {
        p.opaqueFaces.forEach([=](Geometry::QuadFace &f) {
            f.edgeColor[0] = r;
            f.edgeColor[1] = g;
            f.edgeColor[2] = b;
        });
    }
};

} // namespace Automaton
} // namespace Model

#endif
