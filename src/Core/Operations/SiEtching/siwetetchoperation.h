#ifndef CORE_OPERATIONS_SIETCHING_SIWETETCHOPERATION_H
#define CORE_OPERATIONS_SIETCHING_SIWETETCHOPERATION_H

#include "Core/Operations/operation.h"
#include "Core/Operations/processstep.h"

namespace Core {
namespace Operations {

// An atom-by-atom wet etch of a volume's silicon lattice, to one depth. Not
// undoable. The lattice is rebuilt first when the state table says it is
// stale (or there is none), and is up to date afterwards.
class SiWetEtchOperation : public ProcessStep<Operation>
{
public:
    SiWetEtchOperation(const std::string &name, int id, OperationContext *context);
    ~SiWetEtchOperation() override;

    void end() override;

    void setEtchDepth(double depth);

protected:
    // With nothing selected, the document's only volume is etched.
    bool takesTheOnlyObject() const override { return true; }
    // Builds the etch on the stack and runs it; false when it ran out of
    // memory. cellsChanged tells whether a cell lost its silicon.
    virtual bool runEtching(bool &cellsChanged) = 0;

    double etchDepth;
};

} // namespace Operations
} // namespace Core

#endif
