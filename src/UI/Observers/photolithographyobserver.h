/*
 * Links the photolithography step to its dialog in both directions. prepare() hands the dialog the
 * operation itself and the registry's materials, apply() copies the chosen film and both masks
 * back, and a rejected dialog cancels the operation. Constructors are inherited from
 * DialogObserver, so the class adds no state.
 */
#ifndef UI_OBSERVERS_PHOTOLITHOGRAPHYOBSERVER_H
#define UI_OBSERVERS_PHOTOLITHOGRAPHYOBSERVER_H

#include "Core/Operations/photolithographyoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/photolithographydialog.h"

namespace Ui {
namespace Observers {

class PhotolithographyObserver
    : public DialogObserver<Core::Operations::PhotolithographyOperation, Ui::Operations::PhotolithographyDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    void prepare(Core::Operations::PhotolithographyOperation &operation,
                 Ui::Operations::PhotolithographyDialog &dialog) override
    {
        // The dialog gets the operation's address, not a copy, so the operation must outlive the
        // dialog's use of it.
        dialog.setOperation(&operation);
        dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    }
    void apply(Core::Operations::PhotolithographyOperation &operation,
               const Ui::Operations::PhotolithographyDialog &dialog) override
    {
        operation.setFilm(int(dialog.material()));
        // Each mask travels with its width and height in one call, so data and dimensions change
        // together.
        operation.setBottomMask(dialog.bottomMask(), dialog.bottomMaskWidth(), dialog.bottomMaskHeight());
        operation.setTopMask(dialog.topMask(), dialog.topMaskWidth(), dialog.topMaskHeight());
    }
    void rejected(Core::Operations::PhotolithographyOperation &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
