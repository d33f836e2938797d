#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "UI/Console/consolemodel.h"
#include "UI/mainwindow.h"
#include "shellfixtures.h"
#include "testobject.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include <boost/shared_ptr.hpp>

using Core::Operations::OperationIds;

// The main window without a display: its form, the action mapping, the
// shortcuts, the presenter's commands and the undo and redo texts.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actionTable_data();
    void actionTable();
    void formLayout();
    void menus_data();
    void menus();
    void operationIds_data();
    void operationIds();
    void nonNumericIdOnlyCancels();
    void undoRedoTextsFollowTheStack();
    void undoRedoActionsRevertAndReapply();
    void enterAndReturnGoToTheConsole_data();
    void enterAndReturnGoToTheConsole();
    void escapeCancelsAndClearsTheSelection();
    void selectActionFollowsTheSelectionMode();
    void newDocument_data();
    void newDocument();
    void consoleIsPlacedAndShownWithItsWindow();
    void consoleActionHidesAndShows();
    void closingDeletesTheWindowAndItsUndoFiles();

private:
    // findChild() searches all levels below the window and gives null for an unknown name. Several
    // callers use the result unchecked, so the name must exist in the form.
    QAction *action(const char *name) const { return window->findChild<QAction *>(name); }
    // The context is reached through the window, so a reference taken here must not be used once
    // the window is gone.
    Core::OperationContext &context() { return window->getPresenter().getOperationContext(); }
    // Replaces the window's factory; ids in creates make a scripted operation.
    boost::shared_ptr<RecordingFactory> installFactory(std::vector<unsigned> creates = {});
    void showAndActivate();

    // The window has WA_DeleteOnClose and may delete itself during a test. QPointer turns null
    // when that happens, which lets the closing test see it and makes the delete in cleanup() a
    // harmless delete of null.
    QPointer<Ui::MainWindow> window;
};

// QtTest calls this before each data row too, so no row sees actions, undo entries or selection
// left by another. Without a parent the window belongs to the test, and cleanup() has to delete
// it.
void tst_MainWindow::init()
{
    window = new Ui::MainWindow(nullptr);
}

void tst_MainWindow::cleanup()
{
    delete window.data();
}

// Must run before the action or id under test is activated, because a request made earlier goes to
// the window's own factory. The returned pointer is the same object the context is given, so
// requested and lastCreated can be read after the request. With an empty list the ids are only
// recorded and no scripted operation starts.
boost::shared_ptr<RecordingFactory> tst_MainWindow::installFactory(std::vector<unsigned> creates)
{
    boost::shared_ptr<RecordingFactory> factory(new RecordingFactory(&context(), creates));
    context().setOperationFactory(factory);
    return factory;
}

// Tests that send keys call this first. Qt delivers window shortcuts only in the active window,
// and the window system may activate it some time after the call, hence the wait.
void tst_MainWindow::showAndActivate()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
}

// One row for each of the 60 actions that are direct children of the window. A new action needs a
// row here and a higher total in formLayout(); one that also goes into a menu needs an entry in
// menus_data(). The checked and enabled columns describe the state right after construction,
// before any command has run.
void tst_MainWindow::actionTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<QString>("whatsThis");
    QTest::newRow("actionNew") << "New" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionOpen") << "Open" << "Ctrl+O" << false << false << true << "" << "" << "";
    QTest::newRow("actionSave") << "Save" << "Ctrl+S" << false << false << true << "" << "" << "";
    QTest::newRow("actionSave_as") << "Save As ..." << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionSave_Image") << "Save Image" << "" << false << false << true << "Save a screenshot as an image." << "Save a screenshot as an image." << "";
    QTest::newRow("actionExit") << "Exit" << "Ctrl+Q" << false << false << true << "Exit Kelvane" << "" << "";
    QTest::newRow("actionUndo") << "Undo" << "Ctrl+Z" << false << false << false << "" << "" << "";
    QTest::newRow("actionRedo") << "Redo" << "Ctrl+Y" << false << false << false << "" << "" << "";
    QTest::newRow("actionSelect") << "Select" << "" << true << false << true << "" << "" << "";
    QTest::newRow("actionCopy") << "Copy" << "Ctrl+C" << false << false << true << "" << "" << "";
    QTest::newRow("actionMove") << "Move" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionDelete") << "Delete" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionGrid") << "Grid" << "" << true << false << true << "" << "" << "";
    QTest::newRow("actionSnap_to_Grid") << "Snap to Grid" << "" << true << false << true << "" << "" << "";
    QTest::newRow("actionGrid_Spacing") << "Grid Spacing" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionCreate_Substrate") << "Create Substrate" << "" << false << false << true << "Create a substrate." << "This creates a simulation volume with a substrate inside." << "This creates a simulation volume with a substrate inside. This is the first step in running simulations using Kelvane.";
    QTest::newRow("actionDoping") << "Doping" << "" << false << false << true << "Dope a Si Simulate P and N type doping of Si substrates.." << "Simulate P and N type doping of Si substrates." << "";
    QTest::newRow("actionElectrodeposition") << "Electroplating" << "" << false << false << true << "Simulates an electrodeposition of a metal over another conductor." << "Simulates an electrodeposition of a metal over another conductor." << "";
    QTest::newRow("actionIon_Implantation") << "Ion Implantation" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionPVD") << "PVD" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionCVD") << "CVD" << "" << false << false << true << "Run an isotropic film deposition simulation." << "Run an isotropic film deposition simulation." << "";
    QTest::newRow("actionIsotropic_Film_Etching") << "Isotropic Etching" << "" << false << false << true << "Run an isotropic film etching simulation." << "Run an isotropic film etching simulation." << "";
    QTest::newRow("actionMoore_Deposition") << "Moore Deposition" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionMoore_Etching") << "Moore Etching" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionPhotolithography") << "Photolithography" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionPlanarization") << "Planarization" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionSi_Oxidation") << "Si Oxidation" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionBCA_Wet_Etching") << "Si Wet Etching" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionContinuous_Wet_Etching") << "Si Wet Etching (CCA)" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionSimple_RIE") << "Simple RIE" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionSpin_Coating") << "Pour Material" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionExtract_Film") << "Extract Film" << "" << false << false << true << "Extract a deposited film from a cell volume." << "Extract a deposited film from a cell volume." << "";
    QTest::newRow("actionGlue_Substrate") << "Glue Substrate" << "" << false << false << true << "Glue a substrate over another substrate." << "Glue a substrate over another substrate." << "";
    QTest::newRow("actionBatch_Run") << "Batch Run" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionManage_Materials") << "Manage Materials" << "" << false << false << true << "Edit material names, colors and properties." << "Edit material names, colors and properties." << "";
    QTest::newRow("actionManage_Compatible_Materials") << "Manage Compatible Materials" << "" << false << false << true << "" << "Change what materials may be used with a certain process." << "";
    QTest::newRow("actionRender_Objects") << "Render Objects" << "" << true << true << true << "Render object as solids." << "Render object as solids." << "";
    QTest::newRow("actionLighting") << "Lighting" << "" << true << true << true << "Enable lighting." << "Enable or disable lighting." << "";
    QTest::newRow("actionRender_Object_Edges") << "Render Object Edges" << "" << true << false << true << "Render the edges of the cells." << "Render the edges of the cells." << "";
    QTest::newRow("actionChange_Viewing_Options") << "Change Cell Volume Viewing Options" << "" << false << false << true << "Change cell volume colors, transparency and use atomic viewing." << "Change cell volume colors, transparency and use atomic viewing." << "";
    QTest::newRow("actionCut_Cell_Volume") << "Cut Cell Volume" << "" << false << false << true << "Cut Make cuts to view inside the cell volume. Volume" << "Make cuts to view inside the cell volume." << "";
    QTest::newRow("actionConfigure_Window_Colors") << "Configure Window Colors" << "" << false << false << true << "Change window background colors." << "Change window background colors." << "";
    QTest::newRow("actionFront_View") << "Front View" << "" << false << false << true << "Front View" << "" << "";
    QTest::newRow("actionBack_view") << "Back View" << "" << false << false << true << "Back View" << "" << "";
    QTest::newRow("actionBottom_View") << "Bottom View" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionTop_View") << "Top View" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionRight_View") << "Right View" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionLeft_View") << "Left View" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionShow_Axis") << "Show Axis" << "" << true << true << true << "" << "" << "";
    QTest::newRow("actionSet_View") << "Set View" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionSet_Lighting") << "Set Lighting" << "" << false << false << true << "" << "" << "";
    // Starts checked because the console is shown together with the new window;
    // consoleActionHidesAndShows() relies on this when its first trigger hides the console.
    QTest::newRow("actionConsole") << "Console" << "" << true << true << true << "View the console window." << "View the console window." << "";
    QTest::newRow("actionAbout_Kelvane") << "About Kelvane" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionModel_Extraction") << "Model Extraction" << "" << false << false << false << "" << "Extract a mechanical model for a cantilever." << "";
    QTest::newRow("actionManual_View") << "Manual View" << "" << false << false << true << "Choose an arbitrary viewing angle." << "Choose an arbitrary viewing angle." << "";
    QTest::newRow("actionRun_Step") << "Run Simulation" << "" << false << false << true << "Run simulations on the substrate." << "This allows you to run simulations such as Si wet etching and photolithography." << "";
    QTest::newRow("actionZoom") << "Zoom" << "" << false << false << true << "Choose an arbitrary zoom value." << "Choose an arbitrary zoom value." << "";
    QTest::newRow("actionTranslate") << "Translation" << "" << false << false << true << "Displace the viewing volume." << "Displace the viewing volume. This can be used to center objects on the screen." << "";
    QTest::newRow("actionSi_Stochastic_Wet_Etch") << "Si Stochastic Wet Etch" << "" << false << false << true << "" << "" << "";
    QTest::newRow("actionFilm_Deposition") << "Film Deposition" << "" << false << false << true << "" << "" << "";
}

void tst_MainWindow::actionTable()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QString, toolTip);
    QFETCH(QString, statusTip);
    QFETCH(QString, whatsThis);

    // The row tag is the action's object name, so a misspelt tag fails at the next check instead
    // of testing some other action.
    QAction *a = action(QTest::currentDataTag());
    QVERIFY(a);
    QCOMPARE(a->parent(), window.data());
    QCOMPARE(a->text(), text);
    // Both sides are compared as key sequences, not as text. An empty string makes an empty
    // sequence, which equals that of an action without a shortcut.
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    QCOMPARE(a->isCheckable(), checkable);
    QCOMPARE(a->isChecked(), checked);
    QCOMPARE(a->isEnabled(), enabled);
    // An action without a tool tip of its own shows Qt's one made from its text.
    if (!toolTip.isEmpty())
        QCOMPARE(a->toolTip(), toolTip);
    // Qt makes no replacement for these two texts, so unlike the tool tip an empty column is
    // compared as well.
    QCOMPARE(a->statusTip(), statusTip);
    QCOMPARE(a->whatsThis(), whatsThis);
}

void tst_MainWindow::formLayout()
{
    QCOMPARE(window->objectName(), QString("MainWindowForm"));
    QCOMPARE(window->windowTitle(), QString("Kelvane"));
    QCOMPARE(window->size(), QSize(800, 600));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // Only direct children are counted. A search through all levels would also find actions owned
    // by the menus, such as each menu's own menuAction(), and the total would no longer match the
    // 60 rows of actionTable_data().
    QCOMPARE(window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly).size(), 60);
    QCOMPARE(action("actionExit")->iconText(), QString("Exit"));
    QCOMPARE(window->menuBar()->objectName(), QString("menubar"));
    QVERIFY(window->statusBar());
    QCOMPARE(window->statusBar()->objectName(), QString("statusbar"));
    QVERIFY(window->centralWidget());
    // The central widget must be a different one from the placeholder that Qt Designer names
    // "centralwidget". The next check searches all levels, so the placeholder may not survive
    // elsewhere in the window either.
    QVERIFY(window->centralWidget()->objectName() != "centralwidget");
    QVERIFY(!window->findChild<QWidget *>("centralwidget"));

    // The seven actions in no menu.
    const QList<QMenu *> menus = window->menuBar()->findChildren<QMenu *>();
    for (const char *name : {"actionModel_Extraction", "actionManual_View", "actionRun_Step", "actionZoom",
                             "actionTranslate", "actionSi_Stochastic_Wet_Etch", "actionFilm_Deposition"}) {
        // An unknown name would give a null action, which no menu contains. The check therefore
        // leans on actionTable_data(), where each of the seven names has a row that proves the
        // action exists.
        for (QMenu *menu : menus)
            QVERIFY2(!menu->actions().contains(action(name)), name);
    }
}

// Each row lists a menu's entries from top to bottom, with "-" for a separator. The rows hold 53
// actions; with the seven that formLayout() expects in no menu they make up the 60 of the action
// table.
void tst_MainWindow::menus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("menuFile") << "File" << (QStringList() << "actionNew" << "actionOpen" << "actionSave" << "actionSave_as" << "-" << "actionSave_Image" << "-" << "actionExit");
    QTest::newRow("menuEdit") << "Edit" << (QStringList() << "actionUndo" << "actionRedo" << "-" << "actionSelect" << "actionCopy" << "actionMove" << "actionDelete" << "-" << "actionGrid" << "actionSnap_to_Grid" << "actionGrid_Spacing");
    // The last "-" is a separator after the final action. QMenu::actions() returns it like any
    // other entry, so it has to stay in the list.
    QTest::newRow("menuSimulation") << "Simulation" << (QStringList() << "actionCreate_Substrate" << "-" << "actionDoping" << "actionElectrodeposition" << "actionIon_Implantation" << "actionPVD" << "actionCVD" << "actionIsotropic_Film_Etching" << "actionMoore_Deposition" << "actionMoore_Etching" << "actionPhotolithography" << "actionPlanarization" << "actionSi_Oxidation" << "actionBCA_Wet_Etching" << "actionContinuous_Wet_Etching" << "actionSimple_RIE" << "actionSpin_Coating" << "-" << "actionExtract_Film" << "actionGlue_Substrate" << "-" << "actionBatch_Run" << "-");
    QTest::newRow("menuMaterials") << "Materials" << (QStringList() << "actionManage_Materials" << "actionManage_Compatible_Materials");
    QTest::newRow("menuRendering") << "Rendering" << (QStringList() << "actionRender_Objects" << "actionLighting" << "actionRender_Object_Edges" << "-" << "actionChange_Viewing_Options" << "actionCut_Cell_Volume" << "-" << "actionConfigure_Window_Colors");
    QTest::newRow("menuView") << "View" << (QStringList() << "actionFront_View" << "actionBack_view" << "actionBottom_View" << "actionTop_View" << "actionRight_View" << "actionLeft_View" << "-" << "actionShow_Axis" << "-" << "actionSet_View" << "actionSet_Lighting");
    QTest::newRow("menuWindows") << "Windows" << (QStringList() << "actionConsole");
    QTest::newRow("menuAbout") << "About" << (QStringList() << "actionAbout_Kelvane");
}

void tst_MainWindow::menus()
{
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    // The bar holds the menus in the order of the rows.
    static const QStringList barOrder = {"menuFile", "menuEdit", "menuSimulation", "menuMaterials",
                                         "menuRendering", "menuView", "menuWindows", "menuAbout"};
    const QList<QAction *> bar = window->menuBar()->actions();
    QCOMPARE(bar.size(), barOrder.size());
    // The row tag gives the place in the bar: "menuEdit" is at index 1. A tag missing from
    // barOrder would give -1, which is no valid index, so a new menu needs both a row and a place
    // in that list. The size check above keeps the index within the bar.
    const int position = barOrder.indexOf(QTest::currentDataTag());
    QMenu *menu = bar.at(position)->menu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QString(QTest::currentDataTag()));
    QCOMPARE(menu->title(), title);
    QCOMPARE(menu->parent(), window->menuBar());

    QStringList seen;
    for (QAction *entry : menu->actions())
        seen << (entry->isSeparator() ? QString("-") : entry->objectName());
    QCOMPARE(seen, entries);
}

void tst_MainWindow::operationIds_data()
{
    QTest::addColumn<unsigned>("id");
    QTest::newRow("actionCopy") << OperationIds::Copy;
    QTest::newRow("actionCreate_Substrate") << OperationIds::CreateSubstrate;
    QTest::newRow("actionIon_Implantation") << OperationIds::IonImplantation;
    QTest::newRow("actionDelete") << OperationIds::Delete;
    QTest::newRow("actionChange_Viewing_Options") << OperationIds::ChangeViewingOptions;
    QTest::newRow("actionMove") << OperationIds::Move;
    QTest::newRow("actionExtract_Film") << OperationIds::ExtractFilm;
    QTest::newRow("actionSave") << OperationIds::Save;
    QTest::newRow("actionSave_as") << OperationIds::SaveAs;
    QTest::newRow("actionOpen") << OperationIds::Open;
    QTest::newRow("actionGlue_Substrate") << OperationIds::GlueSubstrate;
    QTest::newRow("actionCVD") << OperationIds::CVD;
    QTest::newRow("actionIsotropic_Film_Etching") << OperationIds::IsotropicFilmEtching;
    QTest::newRow("actionElectrodeposition") << OperationIds::Electrodeposition;
    QTest::newRow("actionCut_Cell_Volume") << OperationIds::CutCellVolume;
    QTest::newRow("actionDoping") << OperationIds::Doping;
    QTest::newRow("actionMoore_Deposition") << OperationIds::MooreDeposition;
    QTest::newRow("actionMoore_Etching") << OperationIds::MooreEtching;
    QTest::newRow("actionPhotolithography") << OperationIds::Photolithography;
    QTest::newRow("actionPlanarization") << OperationIds::Planarization;
    QTest::newRow("actionSpin_Coating") << OperationIds::SpinCoating;
    QTest::newRow("actionBatch_Run") << OperationIds::BatchRun;
    QTest::newRow("actionSi_Oxidation") << OperationIds::SiOxidation;
    QTest::newRow("actionPVD") << OperationIds::PVD;
    QTest::newRow("actionBCA_Wet_Etching") << OperationIds::BCAWetEtching;
    QTest::newRow("actionContinuous_Wet_Etching") << OperationIds::ContinuousWetEtching;
    QTest::newRow("actionSimple_RIE") << OperationIds::SimpleRIE;
    QTest::newRow("actionModel_Extraction") << OperationIds::ModelExtraction;
}

// The factory is installed with no ids to create, so a trigger stops at the request and no
// scripted operation or dialog gets in the way. For "actionCVD" the recorded list must be exactly
// {13}; comparing the whole list also catches an action that is connected twice and asks twice.
void tst_MainWindow::operationIds()
{
    QFETCH(unsigned, id);
    const auto factory = installFactory();
    QAction *a = action(QTest::currentDataTag());
    QVERIFY(a);
    // QAction::trigger() does nothing while the action is disabled.
    a->setEnabled(true);   // the model extraction is created disabled
    a->trigger();
    QCOMPARE(factory->requested, std::vector<unsigned>{id});
}

// An id that is not a number reaches the factory as 0, and the factory has nothing to create for
// it. The operation already running is cancelled all the same, so afterwards there is no current
// operation: "13" starts one and proceeds it once, then "abc" cancels it and puts nothing in its
// place.
void tst_MainWindow::nonNumericIdOnlyCancels()
{
    const auto factory = installFactory({13});
    window->getPresenter().operationActivated("13");
    const auto running = factory->lastCreated;
    QVERIFY(running);
    QCOMPARE(running->proceedCount, 1);

    window->getPresenter().operationActivated("abc");
    QCOMPARE(factory->requested, (std::vector<unsigned>{13, 0}));
    QCOMPARE(running->cancelCount, 1);
    QVERIFY(!context().getCurrentOperation());
}

// Follows one entry through push, undo, redo and clear. Each step must refresh both actions, since
// an entry leaving one side of the stack appears on the other. An action is enabled exactly when
// its side has a name to show.
void tst_MainWindow::undoRedoTextsFollowTheStack()
{
    QAction *undo = action("actionUndo");
    QAction *redo = action("actionRedo");
    Core::UndoRedoStack &stack = context().getUndoRedoStack();

    // Registered, but not told yet: the form's texts stay.
    QCOMPARE(undo->text(), QString("Undo"));
    QCOMPARE(redo->text(), QString("Redo"));

    stack.push(boost::shared_ptr<ScriptedOperation>(new ScriptedOperation(&context(), "Move Objects")));
    QCOMPARE(undo->text(), QString("Undo Move Objects"));
    QVERIFY(undo->isEnabled());
    // After the first notification the text is the prefix, with its space, followed by the name.
    // An empty name thus leaves "Redo " and not the form's "Redo", so the trailing space matters
    // in these comparisons.
    QCOMPARE(redo->text(), QString("Redo "));
    QVERIFY(!redo->isEnabled());

    QVERIFY(stack.undo());
    QCOMPARE(undo->text(), QString("Undo "));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QString("Redo Move Objects"));
    QVERIFY(redo->isEnabled());

    QVERIFY(stack.redo());
    QCOMPARE(undo->text(), QString("Undo Move Objects"));
    QCOMPARE(redo->text(), QString("Redo "));
    QVERIFY(!redo->isEnabled());

    stack.clear();
    QCOMPARE(undo->text(), QString("Undo "));
    QVERIFY(!undo->isEnabled());

    // Called directly, an empty name gives the same text and disabled state as the cleared stack.
    window->setUndoText("");
    QCOMPARE(undo->text(), QString("Undo "));
    QVERIFY(!undo->isEnabled());
}

void tst_MainWindow::undoRedoActionsRevertAndReapply()
{
    // Id 7 is the one actionMove requests, so triggering that action below gives a scripted
    // operation that is still running when Undo arrives.
    const auto factory = installFactory({7});
    boost::shared_ptr<ScriptedOperation> done(new ScriptedOperation(&context(), "Copy Objects"));
    context().getUndoRedoStack().push(done);

    // Undo cancels the running operation before it reverts.
    action("actionMove")->trigger();
    const auto running = factory->lastCreated;
    action("actionUndo")->trigger();
    // Two operations are involved: the running one is cancelled, while the finished one from the
    // stack is reverted and moves to the redo side.
    QCOMPARE(running->cancelCount, 1);
    QCOMPARE(done->undoCount, 1);
    QCOMPARE(action("actionRedo")->text(), QString("Redo Copy Objects"));

    action("actionRedo")->trigger();
    QCOMPARE(done->redoCount, 1);
    QCOMPARE(action("actionUndo")->text(), QString("Undo Copy Objects"));
}

void tst_MainWindow::enterAndReturnGoToTheConsole_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// Activating the id proceeds the scripted operation once, and it then waits for input. The key
// hands over the console line and proceeds it a second time, which ends it. Afterwards the line is
// empty and the log holds the typed text followed directly by the closing message, so the text
// must be logged before the operation goes on.
void tst_MainWindow::enterAndReturnGoToTheConsole()
{
    QFETCH(int, key);
    const auto factory = installFactory({13});
    showAndActivate();
    window->getPresenter().operationActivated("13");
    const auto waiting = factory->lastCreated;
    QCOMPARE(waiting->proceedCount, 1);

    // The console is hidden and its line holds text: the key still hands it over.
    window->getPresenter().showConsole(false);
    window->getPresenter().getConsole().setCurrentLine("typed");
    // The key goes to the main window, not to the console, which is hidden and cannot have the
    // focus.
    QTest::keyClick(window.data(), Qt::Key(key));
    QCOMPARE(waiting->proceedCount, 2);
    QCOMPARE(waiting->endCount, 1);
    QCOMPARE(window->getPresenter().getConsole().currentLine(), QString());
    QVERIFY(window->getPresenter().getConsole().logText().contains("typed\nScripted 13: Operation finished."));
}

void tst_MainWindow::escapeCancelsAndClearsTheSelection()
{
    const auto factory = installFactory({13});
    showAndActivate();

    // Escape with nothing running still clears the selection and repaints.
    int repaints = 0;
    // Counts notifications. The total is kept in the test's variable because the observer is
    // handed over as a pointer to its base type, through which a counter member could not be read.
    struct Counter : Util::IObserver {
        int *count;
        explicit Counter(int *c) : count(c) {}
        void update() override { ++*count; }
    };
    context().getUpdateObservers().push_back(boost::shared_ptr<Util::IObserver>(new Counter(&repaints)));
    boost::shared_ptr<TestObject> object(new TestObject);
    // The selection has two sides, the flag on the object and the list in the view input state.
    // Both are set here; the list is what the test looks at after Escape.
    object->setSelected(true);
    context().getViewInputState().setSelectedObjects({object});
    context().getSelection().setSelectionMode(true);
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QCOMPARE(repaints, 1);
    QVERIFY(context().getViewInputState().getSelectedObjects().empty());

    // The same key with an operation waiting: it is cancelled once, is no longer the current one,
    // and the console log ends with the cancel message.
    window->getPresenter().operationActivated("13");
    const auto waiting = factory->lastCreated;
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QCOMPARE(waiting->cancelCount, 1);
    QVERIFY(!context().getCurrentOperation());
    QVERIFY(window->getPresenter().getConsole().logText().endsWith("Scripted 13: Operation canceled."));
}

// The action and the selection mode drive each other. Checking the action switches the mode, and a
// change of the mode from elsewhere checks or unchecks the action. Both directions are tested,
// then that the loop between them does not notify twice.
void tst_MainWindow::selectActionFollowsTheSelectionMode()
{
    QAction *select = action("actionSelect");
    Core::Selection &selection = context().getSelection();

    // Checked by hand: the mode goes on.
    select->setChecked(true);
    QVERIFY(selection.isSelectionMode());

    // Switched off by an operation: the action follows.
    selection.setSelectionMode(false);
    QVERIFY(!select->isChecked());
    selection.setSelectionMode(true);
    QVERIFY(select->isChecked());

    // The presenter leaves an unchanged mode alone (no second notification).
    int notified = 0;
    struct Counter : Util::IObserver {
        int *count;
        explicit Counter(int *c) : count(c) {}
        void update() override { ++*count; }
    };
    // Added only now, with the mode already on, so the changes made above are not counted.
    selection.addObserver(boost::shared_ptr<Util::IObserver>(new Counter(&notified)));
    window->getPresenter().setSelectionMode(true);
    QCOMPARE(notified, 0);
    // A single change must give a single notification, even though the action is itself updated
    // when the mode changes.
    select->setChecked(false);
    QVERIFY(!selection.isSelectionMode());
    QCOMPARE(notified, 1);
}

void tst_MainWindow::newDocument_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("erased");
    QTest::newRow("Ok") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

void tst_MainWindow::newDocument()
{
    QFETCH(int, button);
    QFETCH(bool, erased);

    const auto factory = installFactory({13});
    context().getUndoRedoStack().push(boost::shared_ptr<ScriptedOperation>(new ScriptedOperation(&context(), "Done")));
    boost::shared_ptr<TestObject> object(new TestObject);
    context().getDocument().addObject(object);
    context().getDocument().setFileName("kept.kvl");
    context().getCellVolumeStateTable().setSiLatticeStale(false, 7);
    window->getPresenter().operationActivated("13");
    const auto waiting = factory->lastCreated;
    window->setWindowTitle("Kelvane  kept.kvl");

    MessageSeen box;
    answerNextMessageBox(&box, QMessageBox::StandardButton(button));
    action("actionNew")->trigger();

    QCOMPARE(box.title, QString("Create new document"));
    QCOMPARE(box.text, QString("This will erase all data. Continue?"));
    // The title names the document: after New, none.
    QCOMPARE(window->windowTitle(), erased ? QString("Kelvane  ") : QString("Kelvane  kept.kvl"));
    if (erased) {
        QCOMPARE(waiting->cancelCount, 1);
        QVERIFY(!context().getCurrentOperation());
        QVERIFY(!context().getConsoleModel().getWaitingOperation());
        QVERIFY(context().getDocument().getObjects().empty());
        QCOMPARE(context().getDocument().getFileName(), QString());
        QVERIFY(context().getUndoRedoStack().getUndoName().empty());
        QVERIFY(!action("actionUndo")->isEnabled());
        QVERIFY(context().getCellVolumeStateTable().isSiLatticeStale(7));
    } else {
        QCOMPARE(waiting->cancelCount, 0);
        QCOMPARE(context().getCurrentOperation(), boost::shared_ptr<Core::Operations::Operation>(waiting));
        QCOMPARE(context().getDocument().getObjects().size(), size_t(1));
        QCOMPARE(context().getDocument().getFileName(), QString("kept.kvl"));
        QCOMPARE(context().getUndoRedoStack().getUndoName(), std::string("Done"));
        QVERIFY(!context().getCellVolumeStateTable().isSiLatticeStale(7));
    }
}

void tst_MainWindow::consoleIsPlacedAndShownWithItsWindow()
{
    Ui::Console::CommandConsole &console = window->getPresenter().getConsole();
    QCOMPARE(console.parentWidget(), window.data());
    QVERIFY(console.windowFlags() & Qt::Tool);
    QCOMPARE(console.size(), QSize(400, 140));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(console.pos(), QPoint(int(0.9 * (available.width() - 400)), int(0.9 * (available.height() - 140))));

    // Not before its window is on screen.
    QVERIFY(!console.isVisible());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QVERIFY(console.isVisible());
    QCOMPARE(console.pos(), QPoint(int(0.9 * (available.width() - 400)), int(0.9 * (available.height() - 140))));
}

void tst_MainWindow::consoleActionHidesAndShows()
{
    Ui::Console::CommandConsole &console = window->getPresenter().getConsole();
    // Hidden before the window is on screen, it stays hidden when the window shows.
    action("actionConsole")->trigger();
    QVERIFY(!action("actionConsole")->isChecked());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QVERIFY(!console.isVisible());

    action("actionConsole")->trigger();
    QVERIFY(action("actionConsole")->isChecked());
    QVERIFY(console.isVisible());
    action("actionConsole")->trigger();
    QVERIFY(!console.isVisible());
    action("actionConsole")->trigger();
    QVERIFY(console.isVisible());
}

void tst_MainWindow::closingDeletesTheWindowAndItsUndoFiles()
{
    // Both names are copied before closing, since the registry they come from cannot be reached
    // once the window is gone. The files must exist first, or their absence at the end would prove
    // nothing.
    const QString undoFile = context().getArchiverRegistry().undoFileName();
    const QString redoFile = context().getArchiverRegistry().redoFileName();
    QVERIFY(QFileInfo::exists(undoFile));
    QVERIFY(QFileInfo::exists(redoFile));

    window->show();
    action("actionExit")->trigger();
    // With WA_DeleteOnClose Qt deletes the window later, from the event loop, so it can still
    // exist when the trigger returns. QTRY_VERIFY keeps processing events until the pointer is
    // null or the wait runs out. Only then can the files be checked, as they go away with the
    // window.
    QTRY_VERIFY(window.isNull());
    QVERIFY(!QFileInfo::exists(undoFile));
    QVERIFY(!QFileInfo::exists(redoFile));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
