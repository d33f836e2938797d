#ifndef TESTS_SUPPORT_TESTOBJECT_H
#define TESTS_SUPPORT_TESTOBJECT_H

#include "Model/object.h"

#include <functional>

// A minimal scene object for tests: counts its draws and can run a callback
// when drawn for selection.
class TestObject : public Model::Object
{
public:
    int getType() override { return 99; }
    void draw(bool, bool) override { ++drawCount; }
    void drawForSelection() override
    {
        ++selectionDrawCount;
        if (onSelectionDraw)
            onSelectionDraw();
    }
    Model::Object *clone() override { return new TestObject(); }
    void translate(Util::Vector3D) override {}

    int drawCount = 0;
    int selectionDrawCount = 0;
    std::function<void()> onSelectionDraw;
};

#endif
