#ifndef TESTS_SUPPORT_TESTOBJECT_H
#define TESTS_SUPPORT_TESTOBJECT_H

#include "Model/object.h"

#include <functional>

// A scene object that draws itself, in render and in selection mode, as one
// axis-aligned square of the given size in the z = position.z plane.
// It counts the live instances so tests can see when one is released, and
// its own draws.
class TestObject : public Model::Object
{
public:
    explicit TestObject(Util::Vector3D position = Util::Vector3D(), double size = 1.0,
                        bool cloneable = true, int type = Model::Object::CellVolumeType);
    ~TestObject() override;

    int getType() override;
    void draw(bool renderObjects, bool renderEdges) override;
    void drawForSelection() override;
    Model::Object *clone() override;
    void translate(Util::Vector3D offset) override;

    Util::Vector3D getPosition() const { return position; }

    // Counted by draw and drawForSelection; the callbacks run on each draw
    // and each selection draw.
    int drawCount = 0;
    int selectionDrawCount = 0;
    std::function<void()> onDraw;
    std::function<void()> onSelectionDraw;

    static int liveCount();

private:
    void drawSquare();

    Util::Vector3D position;
    double size;
    bool cloneable;
    int type;

    static int live;
};

#endif
