#ifndef TESTS_SUPPORT_TESTSTEPS_H
#define TESTS_SUPPORT_TESTSTEPS_H

#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "Core/operationcontext.h"
#include "Model/object.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <type_traits>

// A process step shaped like the real ones: it takes the first selected cell
// volume (waiting for Enter while there is none), needs one dialog value
// before its end may run, and cancels with the shared cancel body. A step
// that changes cells without being undoable says so to the context.
template <class Base>
class TestStep : public Base
{
public:
    TestStep(Core::OperationContext *c, const std::string &name, int id, bool changesCells)
        : Base(name, id), context(c), changesCells(changesCells)
    {
    }

    void proceed() override
    {
        if (volume)
            return;
        for (const auto &object : context->getViewInputState().getSelectedObjects()) {
            if (object->getType() == Model::Object::CellVolumeType) {
                volume = object;
                break;
            }
        }
        if (volume) {
            context->getSelection().clear();
            context->getSelection().setSelectionMode(false);
            Util::notifyObservers(context->getUpdateObservers());
            context->getConsole().writeMessage(this->getName() + ": Cell volume selected.");
            return;
        }
        context->getConsole().writeMessage(this->getName() +
                                                ": Select a cell volume and press Enter/Return.");
        context->getConsole().waitForEnter(this);
        context->getSelection().setSelectionMode(true);
    }

    void cancel() override
    {
        context->getConsole().writeMessage(this->getName() + ": Operation canceled.");
        context->getConsole().resetInput();
        context->operationCanceled(this);
    }

    void end() override
    {
        if (!volume || !valueSet) {
            cancel();
            return;
        }
        if (changesCells && !std::is_base_of<Core::Operations::ObjectOperation, Base>::value)
            context->cellsChangedOutsideUndo(this->getName());
        Util::notifyObservers(context->getUpdateObservers());
        context->getConsole().writeMessage(this->getName() + ": Operation finished.");
        context->getConsole().resetInput();
        context->operationEnded(this);
    }

    // What the step's observer does when its dialog is accepted.
    void setValue() { valueSet = true; }
    boost::shared_ptr<Model::Object> getVolume() const { return volume; }

protected:
    Core::OperationContext *context;

private:
    bool changesCells;
    bool valueSet = false;
    boost::shared_ptr<Model::Object> volume;
};

// An undoable film step; undo gives undoResult.
class TestFilmStep : public TestStep<Core::Operations::ObjectOperation>
{
public:
    TestFilmStep(Core::OperationContext *c, const std::string &name, int id)
        : TestStep(c, name, id, true)
    {
    }
    int undo() override
    {
        ++undoCalls;
        return undoResult;
    }
    int redo() override
    {
        ++redoCalls;
        return 1;
    }

    int undoResult = 1;
    int undoCalls = 0;
    int redoCalls = 0;
};

// A step that is not undoable (it may or may not change cells).
typedef TestStep<Core::Operations::Operation> TestPlainStep;

#endif
