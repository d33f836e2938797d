#include "Core/Operations/electrodepositionoperation.h"

#include "Core/Operations/processsteps.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int ElectrodepositionOperation::instanceCount = 0;

ElectrodepositionOperation::ElectrodepositionOperation(OperationContext *c)
    : FilmStepOperation("Electroplating", 15, c, QStringLiteral("Electroplating"), instanceCount++),
      conductingMaterial(0)
{
}

ElectrodepositionOperation::~ElectrodepositionOperation() = default;

void ElectrodepositionOperation::setConductingMaterial(int m)
{
    conductingMaterial = m;
    ++stage;
}

void ElectrodepositionOperation::end()
{
    endFilmStep(4, undoHelper, [this]() { return runAlgorithm(); }, siLatticeStale());
}

bool ElectrodepositionOperation::runAlgorithm()
{
    return ProcessSteps::Electroplating::run(volume.get(), {material, conductingMaterial, thickness});
}

bool ElectrodepositionOperation::siLatticeStale() const
{
    return ProcessSteps::Electroplating::siLatticeStale({material, conductingMaterial, thickness});
}

} // namespace Operations
} // namespace Core
