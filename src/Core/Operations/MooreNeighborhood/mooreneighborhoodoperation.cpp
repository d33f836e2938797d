#include "Core/Operations/MooreNeighborhood/mooreneighborhoodoperation.h"

#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

MooreNeighborhoodOperation::MooreNeighborhoodOperation(int id, OperationContext *c, const QString &recordName,
                                                       int recordId)
    : ProcessStepOperation("Moore film deposition", id, c), material(0), steps(0), materialSet(false),
      stepsSet(false), undoHelper(recordName, recordId, c)
{
}

MooreNeighborhoodOperation::~MooreNeighborhoodOperation() = default;

void MooreNeighborhoodOperation::setMaterial(int m)
{
    material = m;
    materialSet = true;
}

void MooreNeighborhoodOperation::setSteps(int s)
{
    steps = s;
    stepsSet = true;
}

void MooreNeighborhoodOperation::end()
{
    if (!materialSet || !stepsSet) {
        cancel();
        return;
    }
    endFilmStep(AnyStage, undoHelper, [this]() { return runAlgorithm(); }, siLatticeStale());
}

int MooreNeighborhoodOperation::undo()
{
    return loadFilmState(undoHelper, true);
}

int MooreNeighborhoodOperation::redo()
{
    return loadFilmState(undoHelper, false);
}

} // namespace Operations
} // namespace Core
