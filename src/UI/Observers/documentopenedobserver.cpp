/*
 * Creates the window before loading, because the file is read into the operation context of that
 * window's own presenter.
 */
#include "UI/Observers/documentopenedobserver.h"

#include "Core/Operations/opendocumentoperation.h"
#include "Model/document.h"
#include "UI/mainwindow.h"

namespace Ui {
namespace Observers {

DocumentOpenedObserver::DocumentOpenedObserver() = default;

void DocumentOpenedObserver::update()
{
    const QString fileName = Core::Operations::OpenDocumentOperation::getFileName();
    MainWindow *window = new MainWindow(nullptr);
    MainWindowPresenter &presenter = window->getPresenter();
    // Must come before the title is set, since the title takes its file name from the loaded
    // document.
    Core::Operations::OpenDocumentOperation::openDocumentFile(fileName, presenter.getOperationContext());
    window->setWindowTitle("Kelvane  " + presenter.getDocument().getFileName());
    window->showMaximized();
}

} // namespace Observers
} // namespace Ui
