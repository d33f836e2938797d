#ifndef CORE_OPERATIONS_SIMPLESIOXIDATION_H
#define CORE_OPERATIONS_SIMPLESIOXIDATION_H

#include "Core/Operations/frontpropagation.h"
#include "Core/Operations/materialset.h"
#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

// The Deal-Grove growth of a thermal oxide on bare silicon, with every
// intermediate value (rates in µm²/h and µm/h, times in hours).
struct DealGrove
{
    double b1;        // parabolic rate constant at 1 atm
    double b;         // parabolic rate constant
    double ba;        // linear rate constant B/A
    double a;
    double tau;       // the time that would grow the initial 0.025 µm
    double microns;   // the oxide thickness
    double cellUnits; // the same in cell units

    // Time in hours, temperature in K, pressure in atm.
    static DealGrove compute(double hours, double kelvin, double atm, double cellUnitsPerMicron);
};

// Grows a thermal oxide (material 3) on the exposed surface of the
// oxidisable materials (the process "Simple Si Oxidation"): partly outward
// into empty cells (up to 0.6 of the thickness) and partly into the
// oxidisable material (up to 0.3 of it). Cells of other materials neither
// grow nor change, and they block the growth.
class SimpleSiOxidation : public FrontPropagation<SimpleSiOxidation>
{
public:
    static const int Oxide = Model::Materials::Material::ThermalOxideId;

    // cellUnitsPerMicron: world lengths (cell units) per micron, for
    // oxidateFor only.
    SimpleSiOxidation(Model::Automaton::TotalVolume *volume, double cellUnitsPerMicron);

    // The Deal-Grove thickness for the time (hours), temperature (K) and
    // pressure (atm), logged, then oxidateTo. False, with no cell changed,
    // when that thickness is not finite and positive or the run is refused.
    bool oxidateFor(double time, double temperature, double pressure);
    // Grows an oxide of X cell units (a world length). A thickness not above the smallest
    // cell size changes nothing (true). False, with no cell changed, when X
    // is not finite or the volume is refused (cell sizes, memory).
    bool oxidateTo(double thickness);

    double getThickness() const { return oxideThickness; }

    static const bool QueuesFaceNeighbours = true;
    static const bool HasFinalPass = true;

private:
    friend class FrontPropagation<SimpleSiOxidation>;

    bool isOxidisable(int material) const { return oxidisable.contains(material); }
    bool hasEmptyFace(int index, int x, int y, int z) const;
    // Per cell of plane x: whether it is a source (all 0 outside the volume).
    void planeSources(int x, std::vector<uint8_t> &sources) const;

    // The start pass: sources are oxidisable cells with an empty face
    // neighbour; free cells next to a source (through a face) start the front.
    void initializeSlab(int x0, int x1, unsigned slab);
    bool queues(const Voxel &neighbour) const
    {
        return neighbour.material == 0 || neighbour.material == Oxide || isOxidisable(neighbour.material);
    }
    float limitSquared(const Voxel &cell) const { return cell.material == 0 ? outwardLimit : inwardLimit; }
    // A reached cell keeps its material until the final pass.
    void convert(const Voxel &, Voxel &) const {}
    void finishSlab(int x0, int x1, unsigned slab);

    double oxideThickness;
    double cellUnitsPerMicron;
    MaterialSet oxidisable;
    float outwardLimit;
    float inwardLimit;
};

} // namespace Operations
} // namespace Core

#endif
