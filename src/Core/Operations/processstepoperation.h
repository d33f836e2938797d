#ifndef CORE_OPERATIONS_PROCESSSTEPOPERATION_H
#define CORE_OPERATIONS_PROCESSSTEPOPERATION_H

#include "Core/Operations/objectoperation.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

class TotalVolumeUndoRedoHelper;

// An undoable, counter-guarded step on one selected cell volume: the
// selection stage, the cancel body and the end of the film steps shared by
// the isotropic deposition and etching (and the steps shaped like them).
class ProcessStepOperation : public ObjectOperation
{
public:
    ProcessStepOperation(const std::string &name, int id, OperationContext *context);
    ~ProcessStepOperation() override;

    // The selection stage: takes the first selected cell volume and hands
    // over to the observer, or prompts and waits for Enter.
    void proceed() override;
    // Writes the cancel message, resets the console input, records the cancel.
    void cancel() override;

    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    int getStage() const { return stage; }

protected:
    // The end of a film step: cancels below the stage threshold; refuses a
    // volume whose cell sizes are not finite and positive; otherwise writes
    // the undo record, runs the algorithm, rebuilds the painter, writes the
    // redo record, marks the lattice stale when asked, and records the end.
    void endFilmStep(int threshold, TotalVolumeUndoRedoHelper &undoHelper,
                     const std::function<bool()> &runAlgorithm, bool siLatticeStale);
    // Loads the undo or redo record into the volume and repaints.
    void loadFilmState(TotalVolumeUndoRedoHelper &undoHelper, bool undoRecord);

    OperationContext *context;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    boost::shared_ptr<Util::IObserver> observer;
    int stage;
};

} // namespace Operations
} // namespace Core

#endif
