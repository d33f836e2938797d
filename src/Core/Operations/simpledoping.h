#ifndef CORE_OPERATIONS_SIMPLEDOPING_H
#define CORE_OPERATIONS_SIMPLEDOPING_H

#include "Core/Operations/frontpropagation.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Core {
namespace Operations {

// Turns the dopable material within the doping depth of the empty cells into
// the doped material. Empty cells are the sources; the depth runs through
// face chains of dopable cells only. The dopable set is the compatible
// materials of the process "Simple Doping".
class SimpleDoping : public FrontPropagation<SimpleDoping>
{
public:
    // depth: a world length (the unit of the cell sizes).
    SimpleDoping(Model::Automaton::TotalVolume *volume, int dopedMaterial, float depth);

    // False when the volume's cell sizes are not finite and positive.
    bool runDoping();
    void runPartialInitialization(int x0, int x1, unsigned slab);
    void runPartialDopingStep(int x0, int x1, unsigned slab);

    const std::set<unsigned> &getDopableMaterials() const { return dopableMaterials; }

private:
    friend class FrontPropagation<SimpleDoping>;

    bool dopable(int m) const
    {
        if (m < 0)
            return false;
        if (size_t(m) < dopableTable.size())
            return dopableTable[size_t(m)] != 0;
        return largeIds && dopableMaterials.count(unsigned(m)) != 0;
    }

    bool initializeCell(int index, int, int, int)
    {
        const int m = cells[index].material;
        if (m == 0) {
            setSource(index);
            return false;
        }
        if (!dopable(m)) {
            setBlocked(index);
            return false;
        }
        setFree(index);
        return true;
    }
    bool startsFront(const Voxel &neighbour) const { return neighbour.material == 0; }
    bool queues(const Voxel &neighbour) const { return dopable(neighbour.material); }
    bool evaluates(const Voxel &cell) const { return cell.flag == 0 && dopable(cell.material); }
    void convert(const Voxel &, Voxel &next) const { next.material = dopedMaterial; }

    int dopedMaterial;
    std::set<unsigned> dopableMaterials;
    // dopableMaterials as a table by id, for the per-cell tests.
    std::vector<uint8_t> dopableTable;
    // Whether the set holds ids beyond the table.
    bool largeIds;
};

} // namespace Operations
} // namespace Core

#endif
