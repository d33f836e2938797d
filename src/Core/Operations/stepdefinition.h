#ifndef CORE_OPERATIONS_STEPDEFINITION_H
#define CORE_OPERATIONS_STEPDEFINITION_H

#include "Core/Operations/stepparameter.h"
#include "Core/Operations/stepreader.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

class CellVolumeStateTable;

// What a process step is, for the menus and the batch run alike: its
// parameters, what it does to the silicon lattice, whether its operation can
// be undone and whether it makes a volume. A batch step runs through run.
class StepDefinition
{
public:
    enum LatticeEffect { Untouched, StaleForSilicon, Stale, RebuiltThenCleared };

    // The batch run's side of a step: the volume it works on, the state
    // table it marks, and what the step made or changed.
    struct Target
    {
        Model::Automaton::TotalVolume *volume;
        CellVolumeStateTable &table;
        boost::shared_ptr<Model::Automaton::TotalVolume> created;
        // Cells that changed although the step failed.
        bool changedCells;
    };

    StepDefinition(int kind, const std::vector<StepParameter> &parameters, LatticeEffect latticeEffect,
                   bool undoable, bool createsVolume);
    virtual ~StepDefinition();

    // The batch kind (a process type).
    int getKind() const { return kind; }
    const std::vector<StepParameter> &getParameters() const { return parameters; }
    LatticeEffect getLatticeEffect() const { return latticeEffect; }
    bool isUndoable() const { return undoable; }
    bool createsVolume() const { return volumeCreated; }

    // Reads and checks the step's values in the step's own order, runs its
    // algorithm and marks the lattice. A refused value changes nothing.
    virtual StepReader::Outcome run(StepReader &reader, Target &target) const = 0;

    // Null for a kind without a definition.
    static const StepDefinition *forKind(int kind);

private:
    int kind;
    std::vector<StepParameter> parameters;
    LatticeEffect latticeEffect;
    bool undoable;
    bool volumeCreated;
};

} // namespace Operations
} // namespace Core

#endif
