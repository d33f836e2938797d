/*
 * Each call of proceed looks for a selected volume, then for a typed N, and prompts again when it
 * finds neither. The first two paths set ready and call end, which notifies the observer and
 * reports the end to the context. Once ready is set, further calls of proceed do nothing.
 */
#include "Core/Operations/selectvolumesoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/selectedvolume.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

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
    // The selection is tested before the text, so a selected volume wins even when N was typed.
    volume = SelectedVolume::first(*context);
    if (volume) {
        SelectedVolume::release(*context);
        Util::notifyObservers(context->getUpdateObservers());
        context->getConsole().writeMessage(getName() + ": Cell volume selected.");
        ready = true;
        end();
        return;
    }
    // Only the first character counts: "no" starts without a volume just as "N" does, and any
    // other text leads back to the prompt.
    if (!text.empty() && (text[0] == 'n' || text[0] == 'N')) {
        // No volume: selection mode goes off as it does when one is taken.
        context->getSelection().setSelectionMode(false);
        // Must be set before end, which returns at once while ready is false. volume stays null
        // here, and that is what getSelectedVolume then gives.
        ready = true;
        end();
        return;
    }
    SelectedVolume::prompt(*context, this,
                           getName() + ": Select a cell volume and press Enter/Return. To start without a cell "
                                       "volume type N and press Enter/Return.",
                           &text);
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
    context->getConsole().resetInput();
    context->operationEnded(this);
}

void SelectVolumesOperation::cancel()
{
    // The observer is not notified on this path.
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

} // namespace Operations
} // namespace Core
