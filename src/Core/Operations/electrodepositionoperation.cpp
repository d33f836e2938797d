#include "Core/Operations/electrodepositionoperation.h"

#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"

namespace Core {
namespace Operations {

int ElectrodepositionOperation::instanceCount = 0;

ElectrodepositionOperation::ElectrodepositionOperation(OperationContext *c)
    : FilmStepOperation("Electroplating", OperationIds::Electrodeposition, c,
                        QStringLiteral("Electroplating"), instanceCount++),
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
    // Plated silicon is new silicon for the lattice of the atomistic etches.
    endFilmStep(4, undoHelper, [this]() { return runAlgorithm(); }, material == 1);
}

bool ElectrodepositionOperation::runAlgorithm()
{
    Electrodeposition algorithm(volume.get(), material, conductingMaterial, thickness);
    return algorithm.runDeposition();
}

} // namespace Operations
} // namespace Core
