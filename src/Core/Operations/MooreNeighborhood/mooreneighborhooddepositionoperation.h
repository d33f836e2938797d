#ifndef CORE_OPERATIONS_MOORENEIGHBORHOODDEPOSITIONOPERATION_H
#define CORE_OPERATIONS_MOORENEIGHBORHOODDEPOSITIONOPERATION_H

#include "Core/Operations/MooreNeighborhood/mooreneighborhoodoperation.h"

namespace Core {
namespace Operations {

// The Moore deposition of the selected cell volume: adds cell layers of a material.
class MooreNeighborhoodDepositionOperation : public MooreNeighborhoodOperation
{
public:
    explicit MooreNeighborhoodDepositionOperation(OperationContext *context);
    ~MooreNeighborhoodDepositionOperation() override;

private:
    bool runAlgorithm() override;
    bool siLatticeStale() const override;

    static int instanceCount;
};

} // namespace Operations
} // namespace Core

#endif
