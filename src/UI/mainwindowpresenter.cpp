/*
 * Runs the document side of one window: it links the undo stack, the selection, the console and
 * the operations in its context to the widgets that show them. Requests come in from the window's
 * actions and shortcuts and act on the context; changes go back out through observers, which
 * repaint the view and rename the undo and redo actions. The console is held back until the main
 * window is really on screen. The material and process registries are shared between windows, so a
 * change of materials reaches every open one.
 */
#include "UI/mainwindowpresenter.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/Console/consolemodel.h"
#include "UI/editcompatiblematerialsdialog.h"
#include "UI/mainwindow.h"
#include "UI/managematerialsdialog.h"
#include "UI/Observers/undoredoobserver.h"
#include "UI/Observers/updateobserver.h"
#include "UI/operationfactory.h"
#include "Util/notifyobservers.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <boost/shared_ptr.hpp>

#include <cmath>

namespace Ui {

// The console is given the context's console model, so the context has to be constructed before
// it. The main window is still being built here and has no view yet, which is why the view's
// observer is attached later, by attachUpdateObserver.
MainWindowPresenter::MainWindowPresenter(QWidget *mainWindow)
    : QObject(nullptr)
    , mainWindow(mainWindow)
    , console(mainWindow, Qt::Tool, &context.getConsoleModel())
{
    // The window is not shown yet, so this is the screen it will open on.
    QScreen *screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // Nine tenths of the spare width goes to the left of the console: with 1920 available and
        // a console 640 wide, x = 0.9 · 1280 = 1152. The height works the same way. A console
        // larger than the screen gives a negative position.
        const int x = static_cast<int>(std::trunc(0.9 * (available.width() - console.width())));
        const int y = static_cast<int>(std::trunc(0.9 * (available.height() - console.height())));
        console.move(x, y);
    }
    // Shown once the main window is on screen: a tool window mapped before
    // its parent is managed by the window manager loses its place above it.
    if (mainWindow)
        mainWindow->installEventFilter(this);
    else
        console.show();

    // The direct connection runs undoStackChanged inside the stack's notification, so the action's
    // text is up to date before the call that changed the stack returns.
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

// Call it once the central widget is in place; without one the observer is registered but
// connected to nothing.
void MainWindowPresenter::attachUpdateObserver()
{
    boost::shared_ptr<Observers::UpdateObserver> observer(new Observers::UpdateObserver);
    context.getUpdateObservers().push_back(observer);
    // The view is known here only as a QWidget, so signal and slot are matched by name at run
    // time: renaming sceneChanged still compiles, but the view would stop repainting on changes.
    QMainWindow *window = qobject_cast<QMainWindow *>(mainWindow);
    if (window && window->centralWidget())
        connect(observer.get(), SIGNAL(updateGL()), window->centralWidget(), SLOT(sceneChanged()));
}

// A state the selection already has is not set again, so an action that merely reflects the mode
// does not set off another round of notifications.
void MainWindowPresenter::setSelectionMode(bool on)
{
    Core::Selection &selection = context.getSelection();
    if (selection.isSelectionMode() != on)
        selection.setSelectionMode(on);
}

// Before the window is on screen a request to show is only remembered, and eventFilter carries it
// out later. Hiding takes effect at once, and the last request wins: show followed by hide leaves
// the console closed.
void MainWindowPresenter::showConsole(bool show)
{
    consoleWanted = show;
    if (windowOnScreen || !show)
        console.setVisible(show);
}

// Works in two stages: the window's show event leads to its native window, whose first real
// exposure opens the console. It returns false throughout, so the watched objects still receive
// their events.
bool MainWindowPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (windowOnScreen)
        return false;
    // The native window exists by the time the widget gets its show event,
    // and it is exposed only once the window manager has mapped it.
    if (watched == mainWindow && event->type() == QEvent::Show) {
        // Being shown again before the exposure does no harm, since Qt keeps a filter installed
        // twice on one object as a single entry.
        if (QWindow *handle = mainWindow->windowHandle())
            handle->installEventFilter(this);
    } else if (event->type() == QEvent::Expose && mainWindow && watched == mainWindow->windowHandle() &&
               mainWindow->windowHandle()->isExposed()) {
        // An expose event is also sent when a window stops being visible, hence the isExposed()
        // test above. The flag is set before the console is shown, and both filters are removed
        // because their work is done; Qt allows this from within the filter.
        windowOnScreen = true;
        mainWindow->removeEventFilter(this);
        watched->removeEventFilter(this);
        if (consoleWanted)
            console.show();
    }
    return false;
}

void MainWindowPresenter::undo()
{
    context.getUndoRedoStack().undo();
}

void MainWindowPresenter::redo()
{
    context.getUndoRedoStack().redo();
}

// Empties the window's document after a confirmation; dismissing the box counts as Cancel. The
// undo history is cleared too, so this step cannot be undone.
void MainWindowPresenter::newDocument()
{
    const QMessageBox::StandardButton answer = QMessageBox::information(
        mainWindow, "Create new document", "This will erase all data. Continue?",
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;

    // The order matters: the running operation, the selection and the undo history may refer to
    // objects of the old document, so they are dropped before it is reset. The title is read after
    // the reset, and the observers are told last, so the view repaints the finished state.
    context.cancelCurrentOperation();
    context.getSelection().clear();
    context.getUndoRedoStack().clear();
    context.getConsoleModel().resetInput();
    context.getViewInputState().cancelPointRequests();
    context.getDocument().reset();
    context.getCellVolumeStateTable().clear();
    if (mainWindow)
        mainWindow->setWindowTitle("Kelvane  " + context.getDocument().getFileName());
    Util::notifyObservers(context.getUpdateObservers());
}

// The main window is held as a plain QWidget and may be null or of another type; the cast then
// gives null and the change is not displayed.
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

// Cancels the operation and drops the selection together, then notifies the observers even if
// there was nothing to cancel.
void MainWindowPresenter::cancelPressed()
{
    context.cancelCurrentOperation();
    context.getSelection().clear();
    Util::notifyObservers(context.getUpdateObservers());
}

// Takes over the dialog's materials only if it is accepted. They go into the shared registry
// before saving, so a failed save brings a warning but the new values still apply and the redraw
// below goes ahead.
void MainWindowPresenter::manageMaterials()
{
    ManageMaterialsDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const boost::shared_ptr<Model::Materials::MaterialFactory> registry = Model::Materials::MaterialFactory::instance();
    for (const Model::Materials::Material &material : dialog.materials())
        registry->addMaterial(material);
    // Saved with the processes' lists that refer to them, so both survive a
    // restart together.
    if (!registry->saveMaterials())
        QMessageBox::warning(mainWindow, tr("Manage Materials"),
                             tr("The materials could not be saved to \"materials.xml\"; "
                                "the changes last until Kelvane is closed."));
    context.getSelection().clear();
    // The registry is shared by every window: each volume is drawn anew with
    // the new colours and transparency.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The top-level widgets also include dialogs and consoles; the cast leaves only main
        // windows.
        MainWindow *window = qobject_cast<MainWindow *>(widget);
        if (!window)
            continue;
        Core::OperationContext &other = window->getPresenter().getOperationContext();
        for (const auto &object : other.getDocument().getObjects()) {
            // Objects that are not volumes give a null pointer and are skipped.
            const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
            if (volume)
                volume->getPainter().rebuild();
        }
        // This presenter's own observers are left to the call after the loop, so they are told
        // exactly once, even if its window is not among those found. With three windows open, the
        // loop notifies two.
        if (&other != &context)
            Util::notifyObservers(other.getUpdateObservers());
    }
    Util::notifyObservers(context.getUpdateObservers());
}

// Follows the same pattern as manageMaterials: nothing changes on cancel, the registry is updated
// first, and a failed save only warns. No volume is rebuilt and no view is notified here.
void MainWindowPresenter::manageCompatibleMaterials()
{
    EditCompatibleMaterialsDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const boost::shared_ptr<Model::Process::ProcessFactory> registry = Model::Process::ProcessFactory::instance();
    for (const Model::Process::Process &process : dialog.processes())
        registry->setProcess(process);
    if (!registry->saveProcesses())
        QMessageBox::warning(mainWindow, tr("Manage Compatible Materials"),
                             tr("The processes could not be saved to \"processes.xml\"; "
                                "the changes last until Kelvane is closed."));
}

} // namespace Ui
