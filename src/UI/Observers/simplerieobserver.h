/*
 * Links the simple reactive ion etching step to its dialog. prepare() supplies only the material
 * list, apply() copies depth, material and the two etch sides into the operation, and a rejected
 * dialog cancels the operation.
 */
#ifndef UI_OBSERVERS_SIMPLERIEOBSERVER_H
#define UI_OBSERVERS_SIMPLERIEOBSERVER_H

#include "Core/Operations/ReactiveIonEtching/simplereactiveionetchingoperation.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/simpleriedialog.h"

namespace Ui {
namespace Observers {

class SimpleRIEObserver
    : public DialogObserver<Core::Operations::SimpleReactiveIonEtchingOperation, Ui::Operations::SimpleRIEDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    // The operation is left unnamed because nothing in the dialog's setup depends on it.
    void prepare(Core::Operations::SimpleReactiveIonEtchingOperation &,
                 Ui::Operations::SimpleRIEDialog &dialog) override
    {
        dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    }
    void apply(Core::Operations::SimpleReactiveIonEtchingOperation &operation,
               const Ui::Operations::SimpleRIEDialog &dialog) override
    {
        operation.setDepth(dialog.etchDepth());
        operation.setMaterial(int(dialog.material()));
        // Bottom and top are two separate flags, not one choice, so this class passes on whatever
        // combination the dialog reports.
        operation.setEtchFromBottom(dialog.etchFromBottom());
        operation.setEtchFromTop(dialog.etchFromTop());
    }
    void rejected(Core::Operations::SimpleReactiveIonEtchingOperation &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
