#include "Core/Operations/SiEtching/continouswetetchoperation.h"

#include "Core/Operations/SiEtching/continuoswetetching.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

ContinousWetEtchOperation::ContinousWetEtchOperation(OperationContext *c)
    : SiWetEtchOperation("Continuous Wet Etch", OperationIds::ContinuousWetEtching, c)
{
}

ContinousWetEtchOperation::~ContinousWetEtchOperation() = default;

bool ContinousWetEtchOperation::runEtching(bool &cellsChanged)
{
    ContinuosWetEtching algorithm(volume.get(), etchDepth);
    const bool ran = algorithm.runEtching();
    // Success and change are separate results: a completed etch may empty no cell, and an
    // incomplete one may have emptied some.
    cellsChanged = algorithm.changedCells();
    return ran;
}

} // namespace Operations
} // namespace Core
