/*
 * Holds what steps with one thickness and one material share: the setters count arrivals in stage,
 * end() passes the derived class's algorithm to endFilmStep(), and undo and redo load states
 * through one helper.
 */
#include "Core/Operations/filmstepoperation.h"

#include "Model/Materials/material.h"

namespace Core {
namespace Operations {

namespace {

// The volume taken and two values given: the thickness and the material.
const int EndStage = 3;

} // namespace

FilmStepOperation::FilmStepOperation(const std::string &name, int id, OperationContext *c,
                                     const QString &recordName, int recordId)
    : ProcessStepOperation(name, id, c), material(0), thickness(0.0f), undoHelper(recordName, recordId, c)
{
}

FilmStepOperation::~FilmStepOperation() = default;

// Each setter call counts toward EndStage, so call both exactly once; their order does not matter.
void FilmStepOperation::setThickness(float t)
{
    thickness = t;
    ++stage;
}

void FilmStepOperation::setMaterial(int m)
{
    material = m;
    ++stage;
}

void FilmStepOperation::end()
{
    endFilmStep(EndStage, undoHelper, [this]() { return runAlgorithm(); }, siLatticeStale());
}

int FilmStepOperation::undo()
{
    return loadFilmState(undoHelper, true);
}

int FilmStepOperation::redo()
{
    return loadFilmState(undoHelper, false);
}

} // namespace Operations
} // namespace Core
