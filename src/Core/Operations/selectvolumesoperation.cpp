#include "Core/Operations/selectvolumesoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

SelectVolumesOperation::SelectVolumesOperation(OperationContext *c)
    : Operation("Select volumes", OperationIds::BatchRun), context(c), ready(false)
{
}

SelectVolumesOperation::~SelectVolumesOperation() = default;

void SelectVolumesOperation::setObserver(const boost::shared_ptr<Util::IObserver> &o)
{
    observer = o;
}

boost::shared_ptr<Model::Automaton::TotalVolume> SelectVolumesOperation::getSelectedVolume() const
{
    return ready ? volume : boost::shared_ptr<Model::Automaton::TotalVolume>();
}

void SelectVolumesOperation::proceed()
{
    if (ready)
        return;
    for (const auto &object : context->getViewInputState().getSelectedObjects()) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            break;
    }
    Ui::Console::ConsoleModel &console = context->getConsoleModel();
    if (volume) {
        context->getSelection().clear();
        context->getSelection().setSelectionMode(false);
        Util::notifyObservers(context->getUpdateObservers());
        console.writeMessage(getName() + ": Cell volume selected.");
        ready = true;
        end();
        return;
    }
    if (!text.empty() && (text[0] == 'n' || text[0] == 'N')) {
        // No volume: selection mode goes off as it does when one is taken.
        context->getSelection().setSelectionMode(false);
        ready = true;
        end();
        return;
    }
    console.writeMessage(getName() + ": Select a cell volume and press Enter/Return. To start without a cell "
                                     "volume type N and press Enter/Return.");
    console.requestText(this, &text);
    console.waitForEnter(this);
    context->getSelection().setSelectionMode(true);
}

void SelectVolumesOperation::end()
{
    if (!ready)
        return;
    // The dialog may drop this operation; the copies keep both alive.
    const boost::shared_ptr<Operation> self = shared_from_this();
    if (observer) {
        const boost::shared_ptr<Util::IObserver> o = observer;
        o->update();
    }
    context->getConsoleModel().resetInput();
    context->operationEnded(this);
}

void SelectVolumesOperation::cancel()
{
    context->getConsoleModel().resetInput();
    context->operationCanceled(this);
}

} // namespace Operations
} // namespace Core
