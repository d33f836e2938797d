#ifndef CORE_OPERATIONS_GLUESUBSTRATEOPERATION_H
#define CORE_OPERATIONS_GLUESUBSTRATEOPERATION_H

#include "Core/Operations/processstep.h"
#include "Model/Automaton/voxel.h"

#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// "Glue Volumes": stacks the occupied layers of a top volume (optionally
// shifted and turned over about y) onto the highest occupied layer of a base
// volume and replaces both by the result. Undone by swapping them back.
class GlueSubstrateOperation : public ProcessStep<ObjectOperation>
{
public:
    explicit GlueSubstrateOperation(OperationContext *context);
    ~GlueSubstrateOperation() override;

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

    // Size and displacement: in cells.
    void setFinalSize(unsigned x, unsigned y, unsigned z);
    void setDisplacement(unsigned x, unsigned y);
    void setInvert(bool invert);

    unsigned getMaxSizeX() const { return maxSizeX; }
    unsigned getMaxSizeY() const { return maxSizeY; }
    unsigned getStackHeight() const { return stackHeight; }
    unsigned getMaxDisplacementX() const { return maxDisplacementX; }
    unsigned getMaxDisplacementY() const { return maxDisplacementY; }

    // The occupied extents of base and top and the limits drawn from them.
    void computeBounds();
    // The glued ids in cell-index order (computeBounds first); false (ids
    // empty) when the final size cannot hold the volumes or fit the limit, or
    // the ids cannot be allocated.
    bool glueVolumes(std::vector<int> &ids);
    void glueSlab(int, int, unsigned slab);

    boost::shared_ptr<Model::Automaton::TotalVolume> getResult() const { return result; }

private:
    // Whether the final size holds both volumes at the shift and fits the cell limit.
    bool fitsResult() const;
    // The sizes of base and top, in cells.
    void readSizes();
    // The glued volume in the document instead of the two volumes, or the
    // two volumes back.
    void showResult(bool glued);

    unsigned baseHeight, topLowest, topEnd;
    unsigned maxSizeX, maxSizeY, stackHeight;
    unsigned maxDisplacementX, maxDisplacementY;
    unsigned finalSizeX, finalSizeY, finalSizeZ;
    unsigned displacementX, displacementY;
    float cellSizeX, cellSizeY, cellSizeZ;
    bool invert;
    boost::shared_ptr<Model::Automaton::TotalVolume> top, result;
    unsigned baseSizeX, baseSizeY, baseSizeZ, topSizeX, topSizeY, topSizeZ;
    const Model::Automaton::Voxel *topCells;
    const Model::Automaton::Voxel *baseCells;
    int *gluedIds;
    int threadCount;
};

} // namespace Operations
} // namespace Core

#endif
