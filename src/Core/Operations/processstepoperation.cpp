#include "Core/Operations/processstepoperation.h"

#include "Core/Operations/iterationcount.h"
#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <QDebug>

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

ProcessStepOperation::ProcessStepOperation(const std::string &name, int id, OperationContext *c)
    : ObjectOperation(name, id), context(c), stage(0)
{
}

ProcessStepOperation::~ProcessStepOperation() = default;

void ProcessStepOperation::setObserver(const boost::shared_ptr<Util::IObserver> &o)
{
    observer = o;
}

void ProcessStepOperation::proceed()
{
    if (stage != 0)
        return;
    const auto selected = context->getViewInputState().getSelectedObjects();
    for (const auto &object : selected) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            break;
    }
    Ui::Console::ConsoleModel &console = context->getConsoleModel();
    if (!volume) {
        console.writeMessage(getName() + ": Select a cell volume and press Enter/Return.");
        console.waitForEnter(this);
        context->getSelection().setSelectionMode(true);
        return;
    }
    context->getSelection().clear();
    context->getSelection().setSelectionMode(false);
    Util::notifyObservers(context->getUpdateObservers());
    console.writeMessage(getName() + ": Cell volume selected.");
    ++stage;
    if (observer) {
        ++stage;
        // The observer's dialog may end or drop this operation; the copy keeps
        // the observer alive until its update returns.
        const boost::shared_ptr<Util::IObserver> o = observer;
        o->update();
    }
}

void ProcessStepOperation::cancel()
{
    context->getConsoleModel().writeMessage(getName() + ": Operation canceled.");
    context->getConsoleModel().resetInput();
    context->operationCanceled(this);
}

void ProcessStepOperation::endFilmStep(int threshold, TotalVolumeUndoRedoHelper &undoHelper,
                                       const std::function<bool()> &runAlgorithm, bool siLatticeStale)
{
    if (stage < threshold || !volume) {
        cancel();
        return;
    }
    Ui::Console::ConsoleModel &console = context->getConsoleModel();
    if (!IterationCount::validCellSizes(volume->getCellSizeX(), volume->getCellSizeY(), volume->getCellSizeZ())) {
        console.writeMessage(getName() + ": The cell sizes of the volume are not finite and positive; "
                                         "the step is refused.");
        cancel();
        return;
    }
    if (!undoHelper.saveUndoState(volume))
        qDebug() << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                 << "undo record not written";
    if (!runAlgorithm()) {
        console.writeMessage(getName() + ": Not enough memory to run the step.");
        cancel();
        return;
    }
    volume->getPainter().rebuild();
    if (!undoHelper.saveRedoState(volume))
        qDebug() << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                 << "redo record not written";
    if (siLatticeStale)
        context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
    Util::notifyObservers(context->getUpdateObservers());
    console.writeMessage(getName() + ": Operation finished.");
    console.resetInput();
    context->operationEnded(this);
}

void ProcessStepOperation::loadFilmState(TotalVolumeUndoRedoHelper &undoHelper, bool undoRecord)
{
    const bool loaded = undoRecord ? undoHelper.loadUndoState(volume) : undoHelper.loadRedoState(volume);
    if (!loaded)
        qDebug() << "Core/Operations/processstepoperation" << __LINE__ << Q_FUNC_INFO
                 << (undoRecord ? "no undo record" : "no redo record") << undoHelper.getName() << undoHelper.getId();
    Util::notifyObservers(context->getUpdateObservers());
}

} // namespace Operations
} // namespace Core
