#ifndef CORE_OPERATIONS_PROCESSSTEP_H
#define CORE_OPERATIONS_PROCESSSTEP_H

#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"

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

// What every step on one selected cell volume shares, over either base: an
// Operation for the steps that cannot be undone, an ObjectOperation for the
// ones that can.
template <class Base>
class ProcessStep : public Base
{
public:
    ProcessStep(const std::string &name, int id, OperationContext *context);
    ~ProcessStep() override;

    // The selection stage: takes the first selected cell volume and hands
    // over to the observer, or prompts and waits for Enter.
    void proceed() override;
    // Writes the cancel message, resets the console input, records the cancel.
    void cancel() override;

    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    int getStage() const { return stage; }

protected:
    // Thresholds of end's guard. The stage counts one for the volume taken,
    // one for the observer's hand-over and one per value a setter gives.
    // AnyStage is for a step whose end checks its own values.
    static constexpr int AnyStage = 0;
    static constexpr int VolumeTakenStage = 1;

    // The console line once the volume is taken.
    virtual std::string volumeSelectedMessage() const { return this->getName() + ": Cell volume selected."; }
    // Whether, with no volume selected, the document's only object is taken
    // when it is a cell volume.
    virtual bool takesTheOnlyObject() const { return false; }
    // The guard of end: cancels (and gives false) below the stage threshold,
    // without a volume, or for a volume whose cell sizes are not finite and
    // positive.
    bool beginEnd(int threshold);
    // After the algorithm: painter rebuild, then reportEnd.
    void finishEnd(bool siLatticeStale);
    // The lattice mark when asked, the observers, the finished line and the
    // recorded end; a step that is not undoable after all is not pushed.
    void reportEnd(bool siLatticeStale, bool undoable = true);
    // The whole end of a step that is not undoable. Its cells change outside
    // the undo records, so the context drops both stacks first.
    void endStep(int threshold, const std::function<bool()> &runAlgorithm, bool siLatticeStale);
    // The line and the cancel of an algorithm that could not get its memory.
    void refuseForMemory();
    // The line, the stage and the observer once the volume is taken.
    void volumeTaken();

    OperationContext *context;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    boost::shared_ptr<Util::IObserver> observer;
    int stage;
};

extern template class ProcessStep<Operation>;
extern template class ProcessStep<ObjectOperation>;

} // namespace Operations
} // namespace Core

#endif
