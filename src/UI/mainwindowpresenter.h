#ifndef UI_MAINWINDOWPRESENTER_H
#define UI_MAINWINDOWPRESENTER_H

#include "Core/operationcontext.h"
#include "UI/Console/commandconsole.h"

#include <QObject>
#include <QString>

class QWidget;

namespace Model {
class Document;
}

namespace Ui {

// Links one main window to its operation context: owns the context and the
// console window, turns operation ids into activated operations, routes
// Enter and Escape and keeps the Undo and Redo actions up to date.
class MainWindowPresenter : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowPresenter(QWidget *mainWindow);
    ~MainWindowPresenter() override;

    Model::Document &getDocument();
    QWidget *getMainWindow();
    Core::OperationContext &getOperationContext();
    Core::Selection &getSelection();
    Console::CommandConsole &getConsole();

    // Once, after the window's view exists: the view repaints on every
    // notification of the context.
    void attachUpdateObserver();
    void setSelectionMode(bool on);
    // Before the main window is first on screen, a show waits for it.
    void showConsole(bool show);
    void undo();
    void redo();
    void newDocument();
    // The materials editor: on OK the edited materials go into the registry
    // and its file, and every window's volumes are drawn with them.
    void manageMaterials();
    // The editor of each process's compatible materials: on OK the processes
    // go into the registry and its file.
    void manageCompatibleMaterials();

public slots:
    void undoStackChanged();
    void redoStackChanged();
    void operationActivated(const QString &operationId);
    void enterPressed();
    void cancelPressed();

protected:
    // Shows the console once the main window is first exposed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *mainWindow;
    Core::OperationContext context;
    Console::CommandConsole console;
    bool consoleWanted = true;
    bool windowOnScreen = false;
};

} // namespace Ui

#endif
