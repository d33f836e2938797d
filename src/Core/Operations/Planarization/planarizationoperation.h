#ifndef CORE_OPERATIONS_PLANARIZATIONOPERATION_H
#define CORE_OPERATIONS_PLANARIZATIONOPERATION_H

#include "Core/Operations/processstep.h"

namespace Core {
namespace Operations {

// Keeps only the band minimum <= z < maximum of the selected volume. Not
// undoable: it drops the undo and redo stacks, whose records predate it.
class PlanarizationOperation : public ProcessStep<Operation>
{
public:
    explicit PlanarizationOperation(OperationContext *context);

    void setMaximumHeight(unsigned height);
    void setMinimumHeight(unsigned height);
    // The selected volume's height, 0 before a volume was taken.
    unsigned getVolumeHeight() const;

    void cancel() override;
    void end() override;

private:
    unsigned maximumHeight;
    unsigned minimumHeight;
    bool maximumSet;
    bool minimumSet;
};

} // namespace Operations
} // namespace Core

#endif
