/*
 * Carries one operation on a cell volume from the choice of the volume to the report of its end.
 * proceed takes the volume, then volumeTaken counts up the stage and calls the observer; the end
 * functions first pass beginEnd, which compares that stage with the caller's threshold. Control
 * leaves through reportEnd after a good run, or through cancel, directly or by way of
 * refuseForMemory. Context, volume and stage are shared with the derived steps.
 */
#include "Core/Operations/processstep.h"

#include "Core/Operations/iterationcount.h"
#include "Core/Operations/selectedvolume.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

template <class Base>
ProcessStep<Base>::ProcessStep(const std::string &name, int id, OperationContext *c)
    : Base(name, id), context(c), stage(0)
{
}

template <class Base>
ProcessStep<Base>::~ProcessStep() = default;

template <class Base>
void ProcessStep<Base>::setObserver(const boost::shared_ptr<Util::IObserver> &o)
{
    observer = o;
}

template <class Base>
void ProcessStep<Base>::proceed()
{
    // Once a volume is taken the stage is at least 1, so a further call neither replaces the
    // volume nor calls the observer again.
    if (stage != 0)
        return;
    volume = SelectedVolume::first(*context);
    if (volume) {
        SelectedVolume::release(*context);
        Util::notifyObservers(context->getUpdateObservers());
        volumeTaken();
        return;
    }
    if (takesTheOnlyObject()) {
        const auto objects = context->getDocument().getObjects();
        if (objects.size() == 1) {
            // Nothing to choose from; an only object that is no volume leaves
            // the step as it is.
            volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects[0]);
            if (volume) {
                context->getSelection().setSelectionMode(false);
                volumeTaken();
            }
            return;
        }
    }
    // The stage is still 0 here, so proceed can run again once something is selected. getName
    // needs this-> because it comes from a base that depends on the template parameter.
    SelectedVolume::prompt(*context, this, this->getName() + ": Select a cell volume and press Enter/Return.");
}

template <class Base>
void ProcessStep<Base>::volumeTaken()
{
    context->getConsole().writeMessage(volumeSelectedMessage());
    // Both counts come before update, because the observer may reach end from there: it finds
    // stage 2, while a step without an observer stays at 1.
    ++stage;
    if (observer) {
        ++stage;
        // The observer's dialog may end or drop this operation; the copy keeps
        // the observer alive until its update returns.
        const boost::shared_ptr<Util::IObserver> o = observer;
        o->update();
    }
}

template <class Base>
void ProcessStep<Base>::cancel()
{
    context->getConsole().writeMessage(this->getName() + ": Operation canceled.");
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

template <class Base>
bool ProcessStep<Base>::beginEnd(int threshold)
{
    if (stage < threshold || !volume) {
        this->cancel();
        return false;
    }
    if (!IterationCount::validCellSizes(volume->getCellSizeX(), volume->getCellSizeY(), volume->getCellSizeZ())) {
        context->getConsole().writeMessage(this->getName() +
                                                ": The cell sizes of the volume are not finite and positive; "
                                                "the step is refused.");
        this->cancel();
        return false;
    }
    return true;
}

template <class Base>
void ProcessStep<Base>::refuseForMemory()
{
    context->getConsole().writeMessage(this->getName() + ": Not enough memory to run the step.");
    this->cancel();
}

template <class Base>
void ProcessStep<Base>::finishEnd(bool siLatticeStale)
{
    if (!volume->getPainter().rebuild()) {
        refuseForMemory();
        return;
    }
    reportEnd(siLatticeStale);
}

template <class Base>
void ProcessStep<Base>::reportEnd(bool siLatticeStale, bool undoable)
{
    // The mark is set before the observers run, so one that reads the table during its update
    // already finds it.
    if (siLatticeStale)
        context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
    Util::notifyObservers(context->getUpdateObservers());
    IConsole &console = context->getConsole();
    console.writeMessage(this->getName() + ": Operation finished.");
    console.resetInput();
    if (undoable)
        context->operationEnded(this);
    else
        context->operationEndedOutsideUndo(this);
}

template <class Base>
void ProcessStep<Base>::endStep(int threshold, const std::function<bool()> &runAlgorithm, bool siLatticeStale)
{
    if (!beginEnd(threshold))
        return;
    const bool ran = runAlgorithm();
    // A run cut short keeps the cells it changed, so the history goes either way.
    context->cellsChangedOutsideUndo(this->getName());
    if (!ran) {
        if (siLatticeStale)
            context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
        // The result is not looked at: the step is refused for memory whether or not the painter
        // could be rebuilt.
        volume->getPainter().rebuild();
        refuseForMemory();
        return;
    }
    finishEnd(siLatticeStale);
}

// The member definitions stand in this file and the header declares these two instantiations
// extern, so a further base needs a line in both places.
template class ProcessStep<Operation>;
template class ProcessStep<ObjectOperation>;

} // namespace Operations
} // namespace Core
