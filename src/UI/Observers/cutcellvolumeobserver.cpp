#include "UI/Observers/cutcellvolumeobserver.h"

#include "Core/Operations/cutcellvolumeoperation.h"
#include "Core/operationcontext.h"
#include "UI/Operations/cutcellvolumedialog.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

CutCellVolumeObserver::CutCellVolumeObserver(Core::OperationContext *c, QWidget *parent)
    : context(c), dialogParent(parent)
{
}

void CutCellVolumeObserver::update()
{
    using Core::Operations::CutCellVolumeOperation;
    // Held for the whole call: the end releases the context's reference.
    const boost::shared_ptr<CutCellVolumeOperation> operation =
        boost::dynamic_pointer_cast<CutCellVolumeOperation>(context->getCurrentOperation());
    if (!operation)
        return;
    CutCellVolumeOperation::Limits lower, upper, counts;
    // A volume with an axis of no cells has nothing to cut.
    if (!operation->getCutPlanes(lower, upper, counts)) {
        operation->cancel();
        return;
    }
    Ui::Operations::CutCellVolumeDialog dialog(dialogParent, operation.get());
    dialog.setLimits(lower, upper, counts);
    if (dialog.exec() == QDialog::Accepted) {
        CutCellVolumeOperation::Limits newLower, newUpper;
        dialog.getLimits(newLower, newUpper);
        operation->setCutPlanes(newLower, newUpper, true);
        operation->end();
        return;
    }
    operation->setCutPlanes(lower, upper, true);
    operation->cancel();
}

} // namespace Observers
} // namespace Ui
