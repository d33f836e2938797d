#ifndef CORE_OPERATIONS_PROCESSSTEPDEFINITION_H
#define CORE_OPERATIONS_PROCESSSTEPDEFINITION_H

#include "Core/Operations/cellvolumestatetable.h"
#include "Core/Operations/stepdefinition.h"
#include "Model/Automaton/totalvolume.h"

#include <iterator>

namespace Core {
namespace Operations {

// The definition of one process step from its rules, the way a grid step
// plugs its rules into FrontPropagation<Step>. Step holds, as static members:
//
//   struct Values;                   the algorithm's arguments
//   const StepParameter Parameters[]; the batch step's parameters
//   bool read(StepReader &, Values &);
//       Reads and checks them, in the order that decides which reason a
//       step with several bad values gives.
//   bool run(TotalVolume *, const Values &);
//       Builds the algorithm on the stack and runs it; false when it could
//       not run (the batch run then refuses with Refusal).
//   bool siLatticeStale(const Values &);
//   Kind           the batch kind, the number a process list stores
//   Lattice, Undoable, CreatesVolume
//   Refusal        the batch run's reason when run gives false
//
// A step whose batch run differs from that shape specialises run.
template <class Step>
class ProcessStepDefinition : public StepDefinition
{
public:
    ProcessStepDefinition()
        : StepDefinition(Step::Kind, std::vector<StepParameter>(std::begin(Step::Parameters), std::end(Step::Parameters)),
                         Step::Lattice, Step::Undoable, Step::CreatesVolume)
    {
    }

    StepReader::Outcome run(StepReader &reader, Target &target) const override
    {
        typename Step::Values values;
        if (!Step::read(reader, values))
            return reader.getOutcome();
        if (!Step::run(target.volume, values))
            return reader.fail(StepReader::Refused, QLatin1String(Step::Refusal));
        if (Step::siLatticeStale(values))
            target.table.setSiLatticeStale(true, unsigned(target.volume->getId()));
        return StepReader::Done;
    }
};

} // namespace Operations
} // namespace Core

#endif
