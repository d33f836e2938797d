/*
 * Passes the notification on to the observer that opened the dialog. Only a plain pointer to it is
 * kept, so it must still exist at each update.
 */
#include "UI/Observers/destroymodelextractiondialogobserver.h"

#include "UI/Observers/runmodelextractionobserver.h"

namespace Ui {
namespace Observers {

DestroyModelExtractionDialogObserver::DestroyModelExtractionDialogObserver(RunModelExtractionObserver *o)
    : opener(o)
{
}

DestroyModelExtractionDialogObserver::~DestroyModelExtractionDialogObserver() = default;

void DestroyModelExtractionDialogObserver::update()
{
    opener->closeDialog();
}

} // namespace Observers
} // namespace Ui
