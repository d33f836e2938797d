#ifndef CORE_OPERATIONS_MOORELAYERS_H
#define CORE_OPERATIONS_MOORELAYERS_H

#include "Core/Operations/frontpropagation.h"

namespace Core {
namespace Operations {

// The layer rule of the Moore deposition and etching, without growth rule:
// each step gives every front cell that the step still takes its layer
// material and queues the taken cells among its 26 neighbours. A Step
// derives from MooreLayers<Step> and provides
//   bool takes(const Voxel &cell) const    the cells a layer is made of
//   bool startsFront(const Voxel &neighbour) const
//   int layerMaterial() const              what a taken cell becomes
// and befriends MooreLayers<Step> and FrontPropagation<Step>.
template <class Step>
class MooreLayers : public FrontPropagation<Step>
{
public:
    typedef Model::Automaton::Voxel Voxel;

    void runPartialInitialization(int x0, int x1, unsigned slab) { this->initializeSlab(x0, x1, slab); }

protected:
    MooreLayers(Model::Automaton::TotalVolume *volume, int material, int steps)
        : FrontPropagation<Step>(volume, 0.0f), material(material), steps(steps)
    {
    }
    ~MooreLayers() = default;

    // A material of 0 would take nothing (deposition) or only walk the
    // empty region (etching): only the start pass runs.
    bool runLayers() { return this->runIterations(material == 0 ? 0 : steps); }

    bool initializeCell(int index, int, int, int) const { return self().takes(this->cells[index]); }
    bool queues(const Voxel &neighbour) const { return self().takes(neighbour); }

    // A cell turned the step before has nothing left to queue that the new
    // layer does not queue itself.
    void stepCell(int c, int x, int y, int z, int x0, int x1, unsigned slab, std::vector<int> &newFront)
    {
        if (!self().takes(this->cells[c]))
            return;
        this->nextCells[c].material = self().layerMaterial();
        this->markReached(slab, c);
        this->addNeighboursAt(c, x, y, z, x0, x1, slab, newFront);
    }
    void commitCell(int c) { this->cells[c].material = this->nextCells[c].material; }

    int material;
    int steps;

private:
    const Step &self() const { return static_cast<const Step &>(*this); }
};

} // namespace Operations
} // namespace Core

#endif
