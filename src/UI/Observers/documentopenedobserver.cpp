/*
 * Opens the chosen file in a new main window, built first because the document is loaded through
 * that window's own operation context. The window is shown only if loading succeeds; otherwise it
 * is deleted and its console log goes to the originating context, if there is one.
 */
#include "UI/Observers/documentopenedobserver.h"

#include "Core/Operations/opendocumentoperation.h"
#include "Core/operationcontext.h"
#include "Model/document.h"
#include "UI/Console/consolemodel.h"
#include "UI/mainwindow.h"

namespace Ui {
namespace Observers {

DocumentOpenedObserver::DocumentOpenedObserver(Core::OperationContext *origin)
    : origin(origin)
{
}

void DocumentOpenedObserver::update()
{
    const QString fileName = Core::Operations::OpenDocumentOperation::getFileName();
    MainWindow *window = new MainWindow(nullptr);
    MainWindowPresenter &presenter = window->getPresenter();
    if (!Core::Operations::OpenDocumentOperation::openDocumentFile(fileName, presenter.getOperationContext())) {
        // The new window was never shown; what its console got stays readable.
        if (origin) {
            // Copied out while the window still exists, then passed on as one message per line.
            const QString log = presenter.getConsole().logText();
            if (!log.isEmpty()) {
                for (const QString &line : log.split('\n'))
                    origin->getConsoleModel().writeMessage(line.toStdString());
            }
        }
        delete window;
        return;
    }
    window->setWindowTitle("Kelvane  " + presenter.getDocument().getFileName());
    window->showMaximized();
}

} // namespace Observers
} // namespace Ui
