/*
 * A model object for tests that draws a plain square, counts its draws and lets hooks run inside
 * them. One static counter rises in the constructor and falls in the destructor, so a test can
 * tell whether objects were freed.
 */
#include "testobject.h"

#include <GL/gl.h>

int TestObject::live = 0;

TestObject::TestObject(Util::Vector3D p, double s, bool c, int t)
    : position(p), size(s), cloneable(c), type(t)
{
    ++live;
}

TestObject::~TestObject()
{
    --live;
}

int TestObject::getType()
{
    return type;
}

void TestObject::draw(bool, bool)
{
    ++drawCount;
    if (onDraw)
        onDraw();
    drawSquare();
}

void TestObject::drawForSelection()
{
    ++selectionDrawCount;
    if (onSelectionDraw)
        onSelectionDraw();
    drawSquare();
}

Model::Object *TestObject::clone()
{
    // The new object takes position, size, cloneable and type, but not the hooks or draw counts;
    // the caller owns it.
    return cloneable ? new TestObject(position, size, cloneable, type) : nullptr;
}

void TestObject::translate(Util::Vector3D offset)
{
    position.x += offset.x;
    position.y += offset.y;
    position.z += offset.z;
}

int TestObject::liveCount()
{
    return live;
}

void TestObject::drawSquare()
{
    // Needs a current GL context. The square keeps one z: size 2 at (1, 1, 0) reaches (3, 3, 0).
    glBegin(GL_QUADS);
    glVertex3d(position.x, position.y, position.z);
    glVertex3d(position.x + size, position.y, position.z);
    glVertex3d(position.x + size, position.y + size, position.z);
    glVertex3d(position.x, position.y + size, position.z);
    glEnd();
}
