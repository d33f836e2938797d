#ifndef CORE_OPERATIONS_SIETCHING_ATOMISTICSIWETETCHINGOPERATION_H
#define CORE_OPERATIONS_SIETCHING_ATOMISTICSIWETETCHINGOPERATION_H

#include "Core/Operations/SiEtching/siwetetchoperation.h"

namespace Core {
namespace Operations {

// "BCA Wet Etch": the rule-based silicon wet etch of one cell volume.
class AtomisticSiWetEtchingOperation : public SiWetEtchOperation
{
public:
    explicit AtomisticSiWetEtchingOperation(OperationContext *context);
    ~AtomisticSiWetEtchingOperation() override;

protected:
    bool runEtching(bool &cellsChanged) override;
};

} // namespace Operations
} // namespace Core

#endif
