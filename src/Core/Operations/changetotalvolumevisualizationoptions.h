#ifndef CORE_OPERATIONS_CHANGETOTALVOLUMEVISUALIZATIONOPTIONS_H
#define CORE_OPERATIONS_CHANGETOTALVOLUMEVISUALIZATIONOPTIONS_H

#include "Core/Operations/operation.h"
#include "Core/Operations/processstep.h"

#include <map>

namespace Core {
namespace Operations {

// How the painter of one cell volume draws it: the silicon-atom options, the
// empty-cell outlines and the surface algorithm. Not undoable; the material
// colours the dialog changes are in the registry by the time it ends.
class ChangeTotalVolumeVisualizationOptions : public ProcessStep<Operation>
{
public:
    explicit ChangeTotalVolumeVisualizationOptions(OperationContext *context);

    // Selection first; once the options have arrived, the end.
    void proceed() override;
    void cancel() override;
    void end() override;

    // The chosen volume's current options; without a volume nothing is written.
    void getOptions(bool &siAtoms, bool &surfaceAtomsOnly, bool &siLinks, bool &siUnitCells,
                    bool &siUnitCellOutlines, bool &emptyVoxelOutlines, int &surfaceAlgorithm) const;
    // Taken once, after the selection and before the end.
    void setOptions(bool siAtoms, bool surfaceAtomsOnly, bool siLinks, bool siUnitCells, bool siUnitCellOutlines,
                    bool emptyVoxelOutlines, int surfaceAlgorithm);

private:
    // The stage once the options have arrived (the selection counts 1, or 2
    // with an observer).
    static const int OptionsReceived = 3;

    void refreshVolumes();

    bool siAtoms;
    bool surfaceAtomsOnly;
    bool siLinks;
    bool siUnitCells;
    bool siUnitCellOutlines;
    bool emptyVoxelOutlines;
    int surfaceAlgorithm;
    // The registry's alphas when the operation started, to find the
    // materials whose colour change moves them to another drawing pass.
    std::map<unsigned, float> alphasBefore;
};

} // namespace Operations
} // namespace Core

#endif
