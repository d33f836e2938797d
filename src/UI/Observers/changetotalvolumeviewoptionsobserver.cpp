/*
 * Carries the view options of a volume between the operation and its dialog. The base class calls
 * prepare before the dialog opens, then apply on OK or rejected otherwise. Material colours take a
 * separate path: they go to the material registry shared by the program, not to the operation.
 */
#include "UI/Observers/changetotalvolumeviewoptionsobserver.h"

#include "Model/Materials/materialfactory.h"

namespace Ui {
namespace Observers {

using Core::Operations::ChangeTotalVolumeVisualizationOptions;
using Ui::Operations::ChangeVolumeVisualizationDialog;

void ChangeTotalVolumeViewOptionsObserver::prepare(ChangeTotalVolumeVisualizationOptions &operation,
                                                   ChangeVolumeVisualizationDialog &dialog)
{
    bool atoms = false, surfaceOnly = false, links = false, unitCells = false, unitCellOutlines = false,
         emptyOutlines = false;
    int algorithm = 0;
    // Fills the seven variables by reference; they go on to the dialog in the same order.
    operation.getOptions(atoms, surfaceOnly, links, unitCells, unitCellOutlines, emptyOutlines, algorithm);
    dialog.setOptions(atoms, surfaceOnly, links, unitCells, unitCellOutlines, emptyOutlines, algorithm);
}

void ChangeTotalVolumeViewOptionsObserver::apply(ChangeTotalVolumeVisualizationOptions &operation,
                                                 const ChangeVolumeVisualizationDialog &dialog)
{
    const auto registry = Model::Materials::MaterialFactory::instance();
    for (const auto &entry : dialog.getMaterialColors()) {
        // Id 0 keeps its colour, whatever the dialog returns for it.
        if (entry.first == 0)
            continue;
        // This is a copy, so a new colour reaches the registry only through addMaterial below. If
        // the dialog lists id 7 and the registry has dropped it, the material returned has a
        // different id and the entry is skipped.
        Model::Materials::Material material = registry->getMaterial(unsigned(entry.first));
        // The registry answers an id it no longer holds with "Empty", which stays as it is.
        if (int(material.getId()) != entry.first)
            continue;
        material.setColor(entry.second[0], entry.second[1], entry.second[2], entry.second[3]);
        registry->addMaterial(material);
    }
    operation.setOptions(dialog.renderSiAtoms(), dialog.renderSurfaceAtomsOnly(), dialog.renderSiLinks(),
                         dialog.renderSiUnitCells(), dialog.renderSiUnitCellOutlines(),
                         dialog.renderEmptyVoxelOutlines(), dialog.surfaceAlgorithm());
}

void ChangeTotalVolumeViewOptionsObserver::rejected(ChangeTotalVolumeVisualizationOptions &operation)
{
    // The base class ends the operation only after OK, so a dismissed dialog has to cancel it
    // here.
    operation.cancel();
}

} // namespace Observers
} // namespace Ui
