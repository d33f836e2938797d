#ifndef CORE_OPERATIONS_PROCESSSTEPS_H
#define CORE_OPERATIONS_PROCESSSTEPS_H

#include "Core/Operations/stepdefinition.h"

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// The rules of each process step (see ProcessStepDefinition): the operations
// call run and siLatticeStale with the values their setters took, the batch
// run reads the values through read. Ranges and defaults are those of the
// step's option dialog; lengths are in world units.
class ProcessSteps
{
public:
    // The defaults a step's rules may hide.
    struct Rules
    {
        static const bool Undoable = false;
        static const bool CreatesVolume = false;
        static constexpr const char *Refusal =
            "the volume's cell sizes are not finite and positive, or memory ran short";
    };

    // "Isotropic Deposition" (batch: CVD).
    struct IsotropicDeposition : Rules
    {
        static const int Kind = 4;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static const bool Undoable = true;
        struct Values
        {
            int material;
            float thickness;
        };
        static const StepParameter Parameters[2];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == 1; }
    };

    struct IsotropicEtching : Rules
    {
        static const int Kind = 5;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static const bool Undoable = true;
        struct Values
        {
            int material;
            float depth;
        };
        static const StepParameter Parameters[2];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == 1; }
    };

    // Plated silicon is new silicon for the lattice of the atomistic etches.
    struct Electroplating : Rules
    {
        static const int Kind = 7;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static const bool Undoable = true;
        struct Values
        {
            int deposited;
            int conducting;
            float thickness;
        };
        static const StepParameter Parameters[3];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.deposited == 1; }
    };

    // Every doping marks the lattice: the doped cells are no longer its silicon.
    struct Doping : Rules
    {
        static const int Kind = 8;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::Stale;
        static const bool Undoable = true;
        struct Values
        {
            int dopedMaterial;
            float depth;
        };
        static const StepParameter Parameters[2];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &) { return true; }
    };
};

} // namespace Operations
} // namespace Core

#endif
