#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"

#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

AtomisticSiWetEtchingOperation::AtomisticSiWetEtchingOperation(OperationContext *c)
    : SiWetEtchOperation("BCA Wet Etch", OperationIds::BCAWetEtching, c)
{
}

AtomisticSiWetEtchingOperation::~AtomisticSiWetEtchingOperation() = default;

bool AtomisticSiWetEtchingOperation::runEtching(bool &cellsChanged)
{
    AtomicStructureSimpleSiWetEtch algorithm(volume.get(), etchDepth);
    const bool ran = algorithm.runEtching();
    cellsChanged = algorithm.changedCells();
    return ran;
}

} // namespace Operations
} // namespace Core
