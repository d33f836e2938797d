/*
 * Fits the general Moore options dialog to deposition: it gets the material list and a thickness
 * label before it opens, and its material and value go to the operation after OK.
 */
#ifndef UI_OBSERVERS_MOOREDEPOSITIONOBSERVER_H
#define UI_OBSERVERS_MOOREDEPOSITIONOBSERVER_H

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/mooreoptionsdialog.h"

namespace Ui {
namespace Observers {

class MooreDepositionObserver
    : public DialogObserver<Core::Operations::MooreNeighborhoodDepositionOperation, Ui::Operations::MooreOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // The operation is unnamed because nothing is read from it. The label matters, since the
    // etching observer uses the same dialog class with another text.
    void prepare(Core::Operations::MooreNeighborhoodDepositionOperation &, Ui::Operations::MooreOptionsDialog &dialog) override
    {
        dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
        dialog.setLabelText(QStringLiteral("Film Thickness"));
    }
    void apply(Core::Operations::MooreNeighborhoodDepositionOperation &operation,
               const Ui::Operations::MooreOptionsDialog &dialog) override
    {
        operation.setMaterial(int(dialog.material()));
        // The dialog's value is used directly as the number of steps, with no conversion from a
        // length.
        operation.setSteps(dialog.value());
    }
    // Needed because the base does nothing on Cancel.
    void rejected(Core::Operations::MooreNeighborhoodDepositionOperation &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
