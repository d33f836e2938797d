#ifndef CORE_OPERATIONS_SIETCHING_CONTINOUSWETETCHOPERATION_H
#define CORE_OPERATIONS_SIETCHING_CONTINOUSWETETCHOPERATION_H

#include "Core/Operations/SiEtching/siwetetchoperation.h"

namespace Core {
namespace Operations {

// "Continuous Wet Etch": the continuous silicon wet etch of one cell volume.
class ContinousWetEtchOperation : public SiWetEtchOperation
{
public:
    explicit ContinousWetEtchOperation(OperationContext *context);
    ~ContinousWetEtchOperation() override;

protected:
    bool runEtching(bool &cellsChanged) override;
};

} // namespace Operations
} // namespace Core

#endif
