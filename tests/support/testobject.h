#ifndef TESTS_SUPPORT_TESTOBJECT_H
#define TESTS_SUPPORT_TESTOBJECT_H

#include "Model/object.h"

// A scene object that draws itself, in render and in selection mode, as one
// axis-aligned square of the given size in the z = position.z plane.
// It counts the live instances so tests can see when one is released.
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
