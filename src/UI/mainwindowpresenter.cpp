#include "UI/mainwindowpresenter.h"

#include "UI/mainwindow.h"
#include "UI/Observers/undoredoobserver.h"
#include "UI/Observers/updateobserver.h"
#include "UI/operationfactory.h"
#include "Util/notifyobservers.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

#include <boost/shared_ptr.hpp>

#include <cmath>

namespace Ui {

MainWindowPresenter::MainWindowPresenter(QWidget *mainWindow)
    : QObject(nullptr)
    , mainWindow(mainWindow)
    , console(mainWindow, Qt::Tool, &context.getConsoleModel())
{
    // The window is not shown yet, so this is the screen it will open on.
    QScreen *screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        const int x = static_cast<int>(std::trunc(0.9 * (available.width() - console.width())));
        const int y = static_cast<int>(std::trunc(0.9 * (available.height() - console.height())));
        console.move(x, y);
    }
    console.show();

    boost::shared_ptr<Observers::UndoRedoObserver> undoObserver(new Observers::UndoRedoObserver);
    context.getUndoRedoStack().addUndoObserver(undoObserver);
    connect(undoObserver.get(), &Observers::UndoRedoObserver::stackChanged, this,
            &MainWindowPresenter::undoStackChanged, Qt::DirectConnection);

    boost::shared_ptr<Observers::UndoRedoObserver> redoObserver(new Observers::UndoRedoObserver);
    context.getUndoRedoStack().addRedoObserver(redoObserver);
    connect(redoObserver.get(), &Observers::UndoRedoObserver::stackChanged, this,
            &MainWindowPresenter::redoStackChanged, Qt::DirectConnection);

    context.setOperationFactory(boost::shared_ptr<Core::Operations::IOperationFactory>(new OperationFactory(this)));
}

MainWindowPresenter::~MainWindowPresenter() = default;

Model::Document &MainWindowPresenter::getDocument()
{
    return context.getDocument();
}

QWidget *MainWindowPresenter::getMainWindow()
{
    return mainWindow;
}

Core::OperationContext &MainWindowPresenter::getOperationContext()
{
    return context;
}

Core::Selection &MainWindowPresenter::getSelection()
{
    return context.getSelection();
}

Console::CommandConsole &MainWindowPresenter::getConsole()
{
    return console;
}

void MainWindowPresenter::attachUpdateObserver()
{
    boost::shared_ptr<Observers::UpdateObserver> observer(new Observers::UpdateObserver);
    context.getUpdateObservers().push_back(observer);
    QMainWindow *window = qobject_cast<QMainWindow *>(mainWindow);
    if (window && window->centralWidget())
        connect(observer.get(), SIGNAL(updateGL()), window->centralWidget(), SLOT(updateGL()));
}

void MainWindowPresenter::setSelectionMode(bool on)
{
    Core::Selection &selection = context.getSelection();
    if (selection.isSelectionMode() != on)
        selection.setSelectionMode(on);
}

void MainWindowPresenter::showConsole(bool show)
{
    console.setVisible(show);
}

void MainWindowPresenter::raiseConsole()
{
    if (console.isVisible())
        console.raise();
}

void MainWindowPresenter::undo()
{
    context.getUndoRedoStack().undo();
}

void MainWindowPresenter::redo()
{
    context.getUndoRedoStack().redo();
}

void MainWindowPresenter::newDocument()
{
    const QMessageBox::StandardButton answer = QMessageBox::information(
        mainWindow, "Create new document", "This will erase all data. Continue?",
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;

    context.cancelCurrentOperation();
    context.getSelection().clear();
    context.getUndoRedoStack().clear();
    context.getConsoleModel().resetInput();
    context.getViewInputState().cancelPointRequests();
    context.getDocument().reset();
    context.getCellVolumeStateTable().clear();
    Util::notifyObservers(context.getUpdateObservers());
}

void MainWindowPresenter::undoStackChanged()
{
    if (MainWindow *window = qobject_cast<MainWindow *>(mainWindow))
        window->setUndoText(QString::fromStdString(context.getUndoRedoStack().getUndoName()));
}

void MainWindowPresenter::redoStackChanged()
{
    if (MainWindow *window = qobject_cast<MainWindow *>(mainWindow))
        window->setRedoText(QString::fromStdString(context.getUndoRedoStack().getRedoName()));
}

void MainWindowPresenter::operationActivated(const QString &operationId)
{
    // A text that is not a number reads as 0, which only cancels.
    context.activateOperation(operationId.toUInt(nullptr, 10));
}

void MainWindowPresenter::enterPressed()
{
    console.enterPressed();
}

void MainWindowPresenter::cancelPressed()
{
    context.cancelCurrentOperation();
    context.getSelection().clear();
    Util::notifyObservers(context.getUpdateObservers());
}

} // namespace Ui
