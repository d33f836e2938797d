#ifndef CORE_OPERATIONS_PROCESSSTEPS_H
#define CORE_OPERATIONS_PROCESSSTEPS_H

#include "Core/Operations/processstepdefinition.h"
#include "Core/Operations/substratebuilder.h"
#include "Model/Materials/material.h"

#include <QBitArray>

#include <vector>

namespace Core {
namespace Operations {

// The rules of each process step (see ProcessStepDefinition): the operations
// call run and siLatticeStale with the values their setters took, the batch
// run reads the values through read. Ranges and defaults are those of the
// step's option dialog; lengths are in world units.
class ProcessSteps
{
public:
    // One definition of each step.
    static const std::vector<const StepDefinition *> &definitions();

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
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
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
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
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
        static bool siLatticeStale(const Values &values) { return values.deposited == Model::Materials::Material::SiliconId; }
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

    struct IonImplantation : Rules
    {
        static const int Kind = 14;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::Stale;
        struct Values
        {
            int dopedMaterial;
            float implantationDepth;
            float annealingDistance;
        };
        static const StepParameter Parameters[3];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &) { return true; }
    };

    // "PVD" in the batch run; the operation's name is "Isotropic Deposition".
    struct AnisotropicDeposition : Rules
    {
        static const int Kind = 12;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static const bool Undoable = true;
        struct Values
        {
            int material;
            float thickness;
            float horizontalRatio;
            int depositSide; // 1 top, 2 bottom, 3 both
        };
        static const StepParameter Parameters[4];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
    };

    struct MooreDeposition : Rules
    {
        static const int Kind = 2;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static const bool Undoable = true;
        struct Values
        {
            int material;
            int layers;
        };
        static const StepParameter Parameters[2];
        // The layers are read as a number and truncated.
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
    };

    struct MooreEtching : Rules
    {
        static const int Kind = 3;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static const bool Undoable = true;
        typedef MooreDeposition::Values Values;
        static const StepParameter Parameters[2];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
    };

    struct Planarization : Rules
    {
        static const int Kind = 6;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::Stale;
        struct Values
        {
            unsigned maximumHeight; // cells
            unsigned minimumHeight; // cells
        };
        static const StepParameter Parameters[2];
        // The batch run takes a minimum up to the maximum.
        static bool read(StepReader &reader, Values &values);
        // Always runs.
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &) { return true; }
    };

    // Poured silicon is new silicon for the lattice.
    struct SpinCoating : Rules
    {
        static const int Kind = 9;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        struct Values
        {
            int material;
            unsigned height; // cells
        };
        static const StepParameter Parameters[2];
        static bool read(StepReader &reader, Values &values);
        // Always runs.
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
    };

    struct SimpleRIE : Rules
    {
        static const int Kind = 13;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        struct Values
        {
            int material;
            int depth;          // cell layers
            int directionFlags; // 1 from the top, 2 from the bottom
        };
        static const StepParameter Parameters[3];
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
    };

    // Oxidises for a time at a temperature and pressure, or to a thickness.
    struct SiOxidation : Rules
    {
        static const int Kind = 15;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::Stale;
        struct Values
        {
            double cellUnitsPerMicron;
            bool forTime;
            double hours;
            double kelvin;
            double atm;
            double thickness; // cell units
        };
        static const StepParameter Parameters[7];
        // The batch run also refuses values whose oxide is no finite positive thickness.
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &) { return true; }
    };

    struct Photolithography : Rules
    {
        static const int Kind = 0;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::StaleForSilicon;
        static constexpr const char *Refusal = "not enough memory for the exposure maps";
        struct Values
        {
            int material;
            QBitArray bottomMask;
            unsigned bottomWidth, bottomHeight; // mask cells
            QBitArray topMask;
            unsigned topWidth, topHeight;
        };
        static const StepParameter Parameters[9];
        // Each mask's byte count must be its width times its height.
        static bool read(StepReader &reader, Values &values);
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values);
        static bool siLatticeStale(const Values &values) { return values.material == Model::Materials::Material::SiliconId; }
    };

    // The batch "Si wet etching": the atomistic etch, on a lattice rebuilt
    // first when it is stale and marked fresh afterwards.
    struct SiWetEtch : Rules
    {
        static const int Kind = 1;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::RebuiltThenCleared;
        struct Values
        {
            double depth;
        };
        static const StepParameter Parameters[1];
        // The batch run reads the depth as a float.
        static bool read(StepReader &reader, Values &values);
        // changedCells: whether cells changed, also when the etch ran short of memory.
        static bool run(Model::Automaton::TotalVolume *volume, const Values &values, bool &changedCells);
    };

    struct CreateSubstrate : Rules
    {
        static const int Kind = 11;
        static const StepDefinition::LatticeEffect Lattice = StepDefinition::Untouched;
        static const bool Undoable = true;
        static const bool CreatesVolume = true;
        struct Values
        {
            int material;
            unsigned sizeX, sizeY, sizeZ; // cells
            Util::Vector3D position;      // world units
            bool sphere;
            int centreX, centreY, centreZ, radius; // cells, a sphere
            unsigned cornerX, cornerY, cornerZ;    // cells, a box
            unsigned boxSizeX, boxSizeY, boxSizeZ;
        };
        static const StepParameter Parameters[16];
        // The batch run refuses a volume above the cell limit before it reads the shape.
        static bool read(StepReader &reader, Values &values);
        static SubstrateBuilder builder(const Values &values);
    };
};

// Their batch runs differ from the shape of ProcessStepDefinition.
template <>
StepReader::Outcome ProcessStepDefinition<ProcessSteps::SiWetEtch>::run(StepReader &reader, Target &target) const;
template <>
StepReader::Outcome ProcessStepDefinition<ProcessSteps::CreateSubstrate>::run(StepReader &reader, Target &target) const;

} // namespace Operations
} // namespace Core

#endif
