/*
 * Adds a conducting material to the thickness and film material of the base class and runs the
 * plating step with all three. The base class's end() is replaced because its end stage counts one
 * value fewer.
 */
#include "Core/Operations/electrodepositionoperation.h"

#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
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

// Raises stage by one like the base setters, so each of the three is to be called once: 1 for the
// volume + 3 values = EndStage 4.
void ElectrodepositionOperation::setConductingMaterial(int m)
{
    conductingMaterial = m;
    ++stage;
}

void ElectrodepositionOperation::end()
{
    // siLatticeStale() is evaluated here, before endFilmStep() can run the algorithm.
    endFilmStep(EndStage, undoHelper, [this]() { return runAlgorithm(); }, siLatticeStale());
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
