#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"

#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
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
    return ProcessSteps::SiWetEtch::run(volume.get(), {etchDepth}, cellsChanged);
}

} // namespace Operations
} // namespace Core
