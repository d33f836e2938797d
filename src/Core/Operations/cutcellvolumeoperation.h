#ifndef CORE_OPERATIONS_CUTCELLVOLUMEOPERATION_H
#define CORE_OPERATIONS_CUTCELLVOLUMEOPERATION_H

#include "Core/Operations/operation.h"
#include "Core/Operations/processstep.h"

#include <array>

namespace Core {
namespace Operations {

// Limits the drawn part of one cell volume to a box of cells (the painter's
// cut box), so that the inside of a structure can be seen. Not undoable.
class CutCellVolumeOperation : public ProcessStep<Operation>
{
public:
    typedef std::array<unsigned, 3> Limits;

    explicit CutCellVolumeOperation(OperationContext *context);

    void cancel() override;
    void end() override;

    // The volume's cell counts and the painter's cut box; false without a
    // volume, and for a volume with an axis of no cells, which cannot be cut.
    bool getCutPlanes(Limits &lower, Limits &upper, Limits &counts) const;
    // Gives the painter the box; apply rebuilds it at once (the preview).
    void setCutPlanes(const Limits &lower, const Limits &upper, bool apply);

private:
    // The stage once limits have been set (the selection counts 1, or 2
    // with an observer).
    static const int LimitsSet = 3;

    bool applied;
};

} // namespace Operations
} // namespace Core

#endif
