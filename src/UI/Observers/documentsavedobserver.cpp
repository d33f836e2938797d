/*
 * Rebuilds the window title from the document's current file name at each update, and does nothing
 * when the window is null.
 */
#include "UI/Observers/documentsavedobserver.h"

#include "Model/document.h"
#include "UI/mainwindow.h"

namespace Ui {
namespace Observers {

DocumentSavedObserver::DocumentSavedObserver(MainWindow *window)
    : window(window)
{
}

void DocumentSavedObserver::update()
{
    if (window)
        window->setWindowTitle("Kelvane  " + window->getPresenter().getDocument().getFileName());
}

} // namespace Observers
} // namespace Ui
