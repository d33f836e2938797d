#ifndef CORE_OPERATIONS_IONIMPLANTATION_H
#define CORE_OPERATIONS_IONIMPLANTATION_H

#include "Core/Operations/frontpropagation.h"
#include "Core/Operations/materialset.h"

namespace Core {
namespace Operations {

// Implants the doped material into the dopable cells (the process "Simple
// Doping") that lie at the implantation depth below each column's surface,
// then anneals: the doping spreads through dopable cells up to the
// annealing distance.
class IonImplantation : public FrontPropagation<IonImplantation>
{
public:
    // implantationDepth (along z) and annealingDistance: world lengths (the
    // unit of the cell sizes).
    IonImplantation(Model::Automaton::TotalVolume *volume, int dopedMaterial, float implantationDepth,
                    float annealingDistance);

    // False, with no cell changed, when the volume is refused (cell sizes,
    // memory).
    bool runImplantation();

    static const bool QueuesFaceNeighbours = true;
    static const bool ExchangesAfterStart = true;

private:
    friend class FrontPropagation<IonImplantation>;

    bool isDopable(int material) const { return dopable.contains(material); }

    // The implantation pass over the slab's columns. An implanted cell gets
    // its new material in the next array only; the exchange wave brings it
    // into the current array, so no slab reads a material another one writes.
    void initializeSlab(int x0, int x1, unsigned slab);
    bool evaluates(const Voxel &cell) const { return cell.flag == 0 && isDopable(cell.material); }
    bool queues(const Voxel &neighbour) const { return isDopable(neighbour.material); }
    void convert(const Voxel &, Voxel &next) const { next.material = dopedMaterial; }

    int dopedMaterial;
    float implantationDepth;
    MaterialSet dopable;
};

} // namespace Operations
} // namespace Core

#endif
