#include "Core/Operations/filmstepoperation.h"

namespace Core {
namespace Operations {

FilmStepOperation::FilmStepOperation(const std::string &name, int id, OperationContext *c,
                                     const QString &recordName, int recordId)
    : ProcessStepOperation(name, id, c), material(0), thickness(0.0f), undoHelper(recordName, recordId, c)
{
}

FilmStepOperation::~FilmStepOperation() = default;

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
    endFilmStep(3, undoHelper, [this]() { return runAlgorithm(); }, siLatticeStale());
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
