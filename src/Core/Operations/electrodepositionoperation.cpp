#include "Core/Operations/electrodepositionoperation.h"

#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

namespace {

// The volume taken and three values given: the thickness, the deposited
// and the conducting material.
const int EndStage = 4;

} // namespace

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
    endFilmStep(EndStage, undoHelper, [this]() { return runAlgorithm(); },
                material == Model::Materials::Material::SiliconId);
}

bool ElectrodepositionOperation::runAlgorithm()
{
    Electrodeposition algorithm(volume.get(), material, conductingMaterial, thickness);
    return algorithm.runDeposition();
}

} // namespace Operations
} // namespace Core
