#include "Model/Automaton/displaylistcache.h"

#include <QOpenGLContext>

#include <GL/gl.h>

namespace Model {
namespace Automaton {

DisplayListCache::~DisplayListCache()
{
    // Without its context current the list dies with that context.
    if (list != 0 && context && QOpenGLContext::currentContext() == context)
        glDeleteLists(list, 1);
}

void DisplayListCache::draw(const std::function<void()> &drawing)
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    GLint mode = 0;
    if (current)
        glGetIntegerv(GL_LIST_MODE, &mode);
    // A list being recorded by the caller cannot hold a list of our own.
    if (!current || mode != 0) {
        drawing();
        return;
    }
    if (context != current) {
        list = 0;
        context = current;
        stale = true;
    }
    if (stale) {
        if (list == 0)
            list = glGenLists(1);
        if (list == 0) {
            drawing();
            return;
        }
        glNewList(list, GL_COMPILE);
        drawing();
        glEndList();
        stale = false;
    }
    glCallList(list);
}

} // namespace Automaton
} // namespace Model
