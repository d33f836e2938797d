#ifndef UI_OBSERVERS_SIWETETCHOBSERVER_H
#define UI_OBSERVERS_SIWETETCHOBSERVER_H

#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/bcaetchingdialog.h"

namespace Ui {
namespace Observers {

// The observer of a wet etch: the depth from the dialog; Cancel cancels the step.
template <class Op>
class SiWetEtchObserver : public DialogObserver<Op, Ui::Operations::BCAEtchingDialog>
{
public:
    using DialogObserver<Op, Ui::Operations::BCAEtchingDialog>::DialogObserver;

protected:
    void apply(Op &operation, const Ui::Operations::BCAEtchingDialog &dialog) override
    {
        operation.setEtchDepth(dialog.etchDepth());
    }
    void rejected(Op &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
