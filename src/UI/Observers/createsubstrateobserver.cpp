/*
 * Collects the data of a new substrate in a modal dialog and passes it to the current creation
 * operation. Material, total size and volume position are common to both shapes; the shape chosen
 * decides whether a centre and radius or a position and box size go with them. An accepted dialog
 * lets the operation proceed, and any other result cancels it.
 */
#include "UI/Observers/createsubstrateobserver.h"

#include "Core/Operations/createsubstrateoperation.h"
#include "Core/operationcontext.h"
#include "Model/Materials/materialfactory.h"
#include "UI/Operations/createsubstratedialog.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

CreateSubstrateObserver::CreateSubstrateObserver(Core::OperationContext *c, QWidget *parent)
    : context(c), dialogParent(parent)
{
}

CreateSubstrateObserver::~CreateSubstrateObserver() = default;

void CreateSubstrateObserver::update()
{
    // Held for the whole call: a cancel releases the context's reference.
    const boost::shared_ptr<Core::Operations::CreateSubstrateOperation> operation =
        boost::dynamic_pointer_cast<Core::Operations::CreateSubstrateOperation>(context->getCurrentOperation());
    if (!operation)
        return;
    Ui::Operations::CreateSubstrateDialog dialog(dialogParent);
    // Has to come before exec, so the user can choose among the materials registered at this
    // moment.
    dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted) {
        operation->cancel();
        return;
    }
    const int material = int(dialog.material());
    if (dialog.isSphericalSubstrate()) {
        // Outputs of substrateCenter; they hold no value until that call.
        int x, y, z;
        dialog.substrateCenter(x, y, z);
        operation->setSphere(material, dialog.totalWidth(), dialog.totalLength(), dialog.totalHeight(),
                             dialog.volumePosition(), x, y, z, dialog.substrateRadius());
    } else {
        int x, y, z;
        dialog.substratePosition(x, y, z);
        operation->setBox(material, dialog.totalWidth(), dialog.totalLength(), dialog.totalHeight(),
                          dialog.volumePosition(), x, y, z, dialog.substrateWidth(), dialog.substrateLength(),
                          dialog.substrateHeight());
    }
    // Either branch has set the shape by now, which is why this call stays last.
    operation->proceed();
}

} // namespace Observers
} // namespace Ui
