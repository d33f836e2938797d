/*
 * Ties one top-level window to the OpenGL view in its middle and to the presenter, which holds the
 * operation context. Menu actions for operations and for preset views pass through two text
 * mappers, the display toggles call the view's setters, and undo, redo, materials and new
 * documents are handed on to the presenter. The constructor depends on its order: the form, then
 * the view, then the observer and the mappings that need both. The path of the last screenshot is
 * the one piece of state shared between windows.
 */
#include "UI/mainwindow.h"

#include "UI/Input/changecolorsdialog.h"
#include "UI/Input/changegridspacingdialog.h"
#include "UI/Observers/selectionmodeobserver.h"
#include "UI/aboutwindow.h"
#include "UI/camera.h"
#include "UI/glwidget.h"
#include "UI/lighting.h"
#include "UI/operationtable.h"
#include "UI/viewproperties.h"
#include "Util/logcategories.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>

#include <boost/shared_ptr.hpp>

namespace Ui {

namespace {

// Shared by every window; the last saved screenshot, so the next dialog opens on it.
QString &screenshotPath()
{
    // Set to the home directory on the first call only; later calls return the same string by
    // reference, so saveImage can assign to it.
    static QString path = QDir::homePath();
    return path;
}

} // namespace

// The shortcuts are both members and children of the window. Members are destroyed before the
// QWidget base deletes its children, and each leaves the child list as it goes, so none is deleted
// twice.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , form(new Ui::MainWindowForm)
    , presenter(this)
    , enterShortcut(this)
    , returnShortcut(this)
    , cancelShortcut(this)
{
    form->setupUi(this);

    // Fetched before the replacement, because centralWidget() returns the new view afterwards. The
    // view takes a reference to the presenter's context, so the presenter has to be constructed by
    // now.
    QWidget *placeholder = centralWidget();
    setCentralWidget(new GLWidget(this, presenter.getOperationContext()));
    delete placeholder;

    // Must follow setCentralWidget: the observer is connected to whatever widget is central at
    // this moment, and the form's placeholder has no sceneChanged slot.
    presenter.attachUpdateObserver();
    mapActions();

    connect(&operationMapper, &OperationMapper::activated, &presenter, &MainWindowPresenter::operationActivated);
    connect(&viewMapper, &OperationMapper::activated, this, &MainWindow::setView);

    // Qt reports the keypad's Enter and the main Return as different keys, so each needs a
    // shortcut of its own; both lead to the same slot.
    enterShortcut.setKey(QKeySequence(Qt::Key_Enter));
    returnShortcut.setKey(QKeySequence(Qt::Key_Return));
    connect(&enterShortcut, &QShortcut::activated, &presenter, &MainWindowPresenter::enterPressed);
    connect(&returnShortcut, &QShortcut::activated, &presenter, &MainWindowPresenter::enterPressed);
    cancelShortcut.setKey(QKeySequence(Qt::Key_Escape));
    connect(&cancelShortcut, &QShortcut::activated, &presenter, &MainWindowPresenter::cancelPressed);

    Core::Selection &selection = presenter.getSelection();
    selection.addObserver(boost::shared_ptr<Util::IObserver>(
        new Observers::SelectionModeObserver(form->actionSelect, &selection)));

    // Closing the window deletes it, so a window has to be created with new; one on the stack
    // would be destroyed a second time at the end of its scope.
    setAttribute(Qt::WA_DeleteOnClose);
}

MainWindow::~MainWindow()
{
    delete form;
}

MainWindowPresenter &MainWindow::getPresenter()
{
    return presenter;
}

// The cast is unchecked and holds because the constructor installs a GLWidget. Calling this before
// that step, or putting another type in the middle, would be undefined behaviour.
GLWidget *MainWindow::getView() const
{
    return static_cast<GLWidget *>(centralWidget());
}

// Called by the presenter whenever the undo stack reports a change. An empty name leaves the bare
// text "Undo " on a disabled action.
void MainWindow::setUndoText(const QString &name)
{
    form->actionUndo->setEnabled(!name.isEmpty());
    form->actionUndo->setText("Undo " + name);
}

void MainWindow::setRedoText(const QString &name)
{
    form->actionRedo->setEnabled(!name.isEmpty());
    form->actionRedo->setText("Redo " + name);
}

void MainWindow::mapActions()
{
    // The table stores pointers to members of the form, not actions, so one table serves every
    // window: each applies it to its own form.
    for (const OperationTable::Row &row : OperationTable::rows())
        operationMapper.map(form->*row.action, row.id);

    // These names are the keys setView compares with, so a name changed here has to change there
    // too. "manual" has no preset on purpose of the lookup: it matches nothing there.
    const struct {
        QAction *action;
        const char *name;
    } views[] = {
        {form->actionFront_View, "front"},
        {form->actionBack_view, "back"},
        {form->actionTop_View, "top"},
        {form->actionBottom_View, "bottom"},
        {form->actionLeft_View, "left"},
        {form->actionRight_View, "right"},
        {form->actionManual_View, "manual"},
    };
    for (const auto &entry : views)
        viewMapper.map(entry.action, QString(entry.name));
}

void MainWindow::showConsole(bool show)
{
    presenter.showConsole(show);
}

void MainWindow::undoOperation()
{
    presenter.undo();
    centralWidget()->update();
}

void MainWindow::redoOperation()
{
    presenter.redo();
    centralWidget()->update();
}

void MainWindow::selectionToggled(bool checked)
{
    presenter.setSelectionMode(checked);
}

void MainWindow::lightingToggled(bool checked)
{
    getView()->setLighting(checked);
    getView()->update();
}

void MainWindow::renderObjectsToggled(bool checked)
{
    getView()->setRenderObjects(checked);
    getView()->update();
}

void MainWindow::renderObjectEdgesToggled(bool checked)
{
    getView()->setRenderObjectEdges(checked);
    getView()->update();
}

// Turns a view name into a fixed rotation in degrees: "left" finds (-90, 0, 90) and passes it to
// the view. The comparison is case-sensitive, and a name not in the table, such as "manual", falls
// through the loop and leaves the current rotation alone.
void MainWindow::setView(const QString &viewAngle)
{
    const struct {
        const char *name;
        double x, y, z;
    } presets[] = {
        {"front", -90, 0, 0},
        {"back", -90, 0, 180},
        {"left", -90, 0, 90},
        {"right", -90, 0, -90},
        {"top", 0, 0, 0},
        {"bottom", 180, 0, 0},
    };
    for (const auto &preset : presets) {
        if (viewAngle == preset.name) {
            getView()->setRotation(preset.x, preset.y, preset.z);
            return;
        }
    }
}

void MainWindow::renderGridToggled(bool checked)
{
    getView()->setRenderGrid(checked);
    getView()->update();
}

void MainWindow::snapToGridToggled(bool checked)
{
    getView()->setSnapToGrid(checked);
    getView()->update();
}

// The dialog starts from the present spacing, and cancelling changes nothing. The grid stores the
// value as given: at 0 or less it draws no lines, and a very fine spacing is drawn at a multiple
// of itself.
void MainWindow::changeGridSpacing()
{
    Grid &grid = getView()->getGrid();
    Input::ChangeGridSpacingDialog dialog(this, grid.getSpacing());
    if (dialog.exec() != QDialog::Accepted)
        return;
    grid.setSpacing(dialog.getSpacing());
    getView()->update();
}

void MainWindow::changeWindowColors()
{
    Input::ChangeColorsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.applyColors();
}

// An empty name asks the user for one; any other name is used as it is, without a dialog.
// Cancelling ends the call before anything is rendered or remembered.
void MainWindow::saveImage(QString filename)
{
    if (filename.isEmpty()) {
        QFileDialog dialog(this, "Save Screen Image", QFileInfo(screenshotPath()).absoluteFilePath(),
                           "Images (*.png *.xpm *.jpg)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The format comes from the suffix: a name without one would save nothing.
        dialog.setDefaultSuffix("png");
        if (dialog.exec() != QDialog::Accepted)
            return;
        filename = dialog.selectedFiles().value(0);
        if (filename.isEmpty())
            return;
    }
    // The frame the view renders, read back before any swap: whatever covers
    // the view on screen does not end up in the picture.
    GLWidget *view = getView();
    // glReadBuffer acts on whichever context is current, which may be another window's. With
    // double buffering the new frame is in the back buffer until a swap, so that is the one to
    // read; a single-buffered view has no back buffer to select.
    view->makeCurrent();
    if (view->doubleBuffer())
        glReadBuffer(GL_BACK);
    const QImage image = view->renderFrame(false);
    // The suffix of the name picks the format, so "view.png" is written as PNG. A failure is only
    // logged and the user gets no message.
    if (!image.save(filename))
        qCDebug(Util::lcShell) << "UI/mainwindow" << __LINE__ << Q_FUNC_INFO << "Cannot save" << filename;
    // A name passed in by a caller is remembered as well, so the next dialog opens on it.
    screenshotPath() = filename;
}

void MainWindow::saveImage()
{
    saveImage(QString());
}

void MainWindow::showAboutInfo()
{
    AboutWindow about(this);
    about.exec();
}

void MainWindow::on_actionManage_Materials_triggered()
{
    presenter.manageMaterials();
}

void MainWindow::on_actionManage_Compatible_Materials_triggered()
{
    presenter.manageCompatibleMaterials();
}

void MainWindow::on_actionNew_triggered()
{
    presenter.newDocument();
}

void MainWindow::on_actionShow_Axis_toggled(bool checked)
{
    getView()->setShowAxis(checked);
}

void MainWindow::on_actionSet_View_triggered()
{
    showViewProperties(0);
}

void MainWindow::on_actionSet_Lighting_triggered()
{
    showViewProperties(1);
}

// Fills a modal dialog from the camera and the lamps and writes the values back only if it is
// accepted. Camera and lamps are held by reference, so the later writes act on the view itself.
void MainWindow::showViewProperties(unsigned page)
{
    if (page > 1)
        return;
    GLWidget *view = getView();
    Camera &camera = view->getCamera();
    Lighting &lighting = view->getLighting();
    const unsigned n = lighting.getCount();
    ViewProperties dialog(this, n, 1, int(page));
    const auto pan = camera.getPan();
    const auto axis = camera.getAxisPosition();
    const auto rotation = camera.getRotation();
    dialog.setViewPosition(pan[0], pan[1]);
    dialog.setAxisPosition(axis[0], axis[1], axis[2]);
    dialog.setRotation(rotation[0], rotation[1], rotation[2]);
    dialog.setZoom(float(view->getZoom()));
    // Lamps are numbered from 1, so the loop includes n; lamp 0 does not exist.
    for (unsigned i = 1; i <= n; ++i)
        dialog.setLamp(i, lighting.getRadius(i), lighting.getTheta(i), lighting.getPhi(i), lighting.isVisible(i));
    if (dialog.exec() != QDialog::Accepted)
        return;

    const auto newPan = dialog.getViewPosition();
    const auto newAxis = dialog.getAxisPosition();
    const auto newRotation = dialog.getRotation();
    camera.setPan(float(newPan[0]), float(newPan[1]));
    camera.setAxisPosition(float(newAxis[0]), float(newAxis[1]), float(newAxis[2]));
    camera.setRotation(float(newRotation[0]), float(newRotation[1]), float(newRotation[2]));
    // Goes through the view, which ignores a zoom that is not finite and positive and keeps the
    // old one.
    view->setZoom(dialog.getZoom());
    // The lamps switch and move in the view's context.
    view->makeCurrent();
    const unsigned m = dialog.getLampCount();
    // The count comes first because the lamp setters refuse a lamp above it. Going from 2 lamps to
    // 4, lamps 3 and 4 would otherwise keep their old values; going from 3 to 1, this call
    // switches off lamps 2 and 3, which the loop no longer reaches.
    lighting.setCount(m);
    for (unsigned i = 1; i <= m; ++i) {
        lighting.setAngles(i, dialog.getLampTheta(i), dialog.getLampPhi(i));
        lighting.setRadius(i, dialog.getLampRadius(i));
        if (dialog.isLampVisible(i))
            lighting.enableLamp(i);
        else
            lighting.disableLamp(i);
    }
    view->update();
}

void MainWindow::repaintCentralWidget()
{
    centralWidget()->repaint();
}

// The base class handles the event first. A language change then makes the form set its texts
// again in the newly installed language.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        form->retranslateUi(this);
}

} // namespace Ui
