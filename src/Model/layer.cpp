/*
 * Keeps scene objects in insertion order and draws or searches them in that order. It has no lock
 * of its own, so callers such as Document must serialise access.
 */
#include "Model/layer.h"

#include "Model/object.h"

#include <GL/gl.h>

#include <algorithm>

namespace Model {

Layer::Layer(int n) : number(n) {}

void Layer::addObject(const boost::shared_ptr<Object> &object)
{
    objects.push_back(object);
}

void Layer::draw(bool renderObjects, bool renderEdges)
{
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // The current OpenGL mode decides the path; in feedback mode neither branch applies and
    // nothing is drawn.
    if (mode == GL_RENDER) {
        for (const auto &o : objects)
            o->draw(renderObjects, renderEdges);
    } else if (mode == GL_SELECT) {
        drawForSelection();
    }
}

void Layer::drawForSelection()
{
    for (const auto &o : objects) {
        // The push and pop stay paired around each object, so a hit reports just that object's id.
        glPushName(static_cast<GLuint>(o->getId()));
        o->drawForSelection();
        glPopName();
    }
}

std::vector<boost::shared_ptr<Object>> Layer::getObjects() const
{
    return objects;
}

boost::shared_ptr<Object> Layer::findObject(int id, bool &found) const
{
    for (const auto &o : objects) {
        if (o->getId() == id) {
            found = true;
            return o;
        }
    }
    found = false;
    return boost::shared_ptr<Object>();
}

void Layer::removeObject(const boost::shared_ptr<Object> &object)
{
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
}

} // namespace Model
