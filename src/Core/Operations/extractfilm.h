#ifndef CORE_OPERATIONS_EXTRACTFILM_H
#define CORE_OPERATIONS_EXTRACTFILM_H

#include "Core/Operations/processstep.h"

#include <vector>

namespace Core {
namespace Operations {

// "Extract Film": copies the face-connected piece of one material that holds
// the material's first cell into a new volume beside the source, optionally
// upside down, moved down to z = 0. Undone by removing the new volume.
class ExtractFilm : public ProcessStep<ObjectOperation>
{
public:
    enum Result { Extracted, MaterialNotFound, NotEnoughMemory };

    explicit ExtractFilm(OperationContext *context);
    ~ExtractFilm() override;

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

    void setMaterial(int material);
    void setInvert(bool invert);

    // The ids of the new volume (the source's size) in cell-index order.
    static Result extractFilmCells(Model::Automaton::TotalVolume &source, int material, bool invert,
                                   std::vector<int> &ids);

    boost::shared_ptr<Model::Automaton::TotalVolume> getFilm() const { return film; }

private:
    boost::shared_ptr<Model::Automaton::TotalVolume> film;
    int material;
    bool invert;
};

} // namespace Operations
} // namespace Core

#endif
