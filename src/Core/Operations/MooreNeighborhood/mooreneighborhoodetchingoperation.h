#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODETCHINGOPERATION_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODETCHINGOPERATION_H

#include "Core/Operations/MooreNeighborhood/mooreneighborhoodoperation.h"

namespace Core {
namespace Operations {

// The Moore etching of the selected cell volume: removes cell layers of a material.
class MooreNeighborhoodEtchingOperation : public MooreNeighborhoodOperation
{
public:
    explicit MooreNeighborhoodEtchingOperation(OperationContext *context);
    ~MooreNeighborhoodEtchingOperation() override;

private:
    bool runAlgorithm() override;
    bool siLatticeStale() const override;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
