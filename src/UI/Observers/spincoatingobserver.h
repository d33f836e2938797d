/*
 * Links the spin coating step to its options dialog. prepare() supplies the registry's materials
 * and the volume's height as limit, apply() returns the chosen material and deposition height, and
 * a rejected dialog cancels the operation.
 */
#ifndef UI_OBSERVERS_SPINCOATINGOBSERVER_H
#define UI_OBSERVERS_SPINCOATINGOBSERVER_H

#include "Core/Operations/spincoatingoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/spincoatingoptionsdialog.h"

namespace Ui {
namespace Observers {

class SpinCoatingObserver
    : public DialogObserver<Core::Operations::SpinCoatingOperation, Ui::Operations::SpinCoatingOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    void prepare(Core::Operations::SpinCoatingOperation &operation,
                 Ui::Operations::SpinCoatingOptionsDialog &dialog) override
    {
        dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
        // The limit comes from the operation's own volume, so it is fetched anew for each dialog
        // prepared.
        dialog.setHeightLimit(operation.getVolumeHeight());
    }
    void apply(Core::Operations::SpinCoatingOperation &operation,
               const Ui::Operations::SpinCoatingOptionsDialog &dialog) override
    {
        // The cast turns the dialog's material id into a plain int before the operation receives
        // it.
        operation.setMaterial(int(dialog.material()));
        operation.setHeight(dialog.depositionHeight());
    }
    void rejected(Core::Operations::SpinCoatingOperation &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
