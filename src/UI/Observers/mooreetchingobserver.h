/*
 * Fits the general Moore options dialog to etching: it gets the material list and a depth label
 * before it opens, and its material and value go to the operation after OK.
 */
#ifndef UI_OBSERVERS_MOOREETCHINGOBSERVER_H
#define UI_OBSERVERS_MOOREETCHINGOBSERVER_H

#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/mooreoptionsdialog.h"

namespace Ui {
namespace Observers {

class MooreEtchingObserver
    : public DialogObserver<Core::Operations::MooreNeighborhoodEtchingOperation, Ui::Operations::MooreOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // Runs before the dialog is shown, so the materials are those registered at that moment.
    // Nothing is read from the operation, hence the unnamed parameter.
    void prepare(Core::Operations::MooreNeighborhoodEtchingOperation &, Ui::Operations::MooreOptionsDialog &dialog) override
    {
        dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
        dialog.setLabelText(QStringLiteral("Etch Depth"));
    }
    void apply(Core::Operations::MooreNeighborhoodEtchingOperation &operation,
               const Ui::Operations::MooreOptionsDialog &dialog) override
    {
        operation.setMaterial(int(dialog.material()));
        // The value labelled as etch depth is a count of steps, passed on without conversion.
        operation.setSteps(dialog.value());
    }
    // Needed because the base does nothing on Cancel.
    void rejected(Core::Operations::MooreNeighborhoodEtchingOperation &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
