// test: needs-display
#include "Core/operationcontext.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"
#include "Util/notifyobservers.h"
#include "cellvolumes.h"
#include "shellfixtures.h"
#include "testobject.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <array>
#include <memory>

// The main window's view on a real display: the view presets, the rendering
// switches, picking and the screenshots.
class tst_MainWindowView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void viewPresets_data();
    void viewPresets();
    void renderingSwitches_data();
    void renderingSwitches();
    void clickTakesTheVolumeInFront_data();
    void clickTakesTheVolumeInFront();
    void screenshotIsTheRenderedFrame();
    void screenshotDialogRemembersTheLastFile();
    void screenshotNameWithoutSuffixIsSavedAsPng();
    void screenshotRightAfterAChangeShowsIt_data();
    void screenshotRightAfterAChangeShowsIt();
    void menusAndNotificationsInOneTurnDrawOneFrame_data();
    void menusAndNotificationsInOneTurnDrawOneFrame();

private:
    // Looks the action up by object name. Callers use the result without a null check, so the
    // names in the data tables must match the window's action names exactly, odd capitals included
    // ("actionBack_view").
    QAction *action(const char *name) const { return window->findChild<QAction *>(name); }
    Ui::GLWidget *view() const { return window->getView(); }

    // Becomes null by itself if the window is destroyed during a test, so the delete in cleanup()
    // is then a no-op.
    QPointer<Ui::MainWindow> window;
    std::unique_ptr<QTemporaryDir> files;
};

// Runs before each test function and again before each data row, so switches, camera and document
// start fresh every time. If the window is never exposed, the failed check here makes QTest skip
// the test body.
void tst_MainWindowView::init()
{
    files.reset(new QTemporaryDir(QDir::homePath() + "/shots-XXXXXX"));
    window = new Ui::MainWindow(nullptr);
    window->resize(640, 480);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
}

// Runs after failed tests too. Pending answers go first, so that none is left to act on a dialog
// of a later test; resetting the directory last removes the pictures saved in it.
void tst_MainWindowView::cleanup()
{
    cancelPendingAnswers();
    delete window.data();
    files.reset();
}

// The expected angles carry the f suffix because the columns are float: QTest checks the type of
// each streamed value at run time and rejects a double.
void tst_MainWindowView::viewPresets_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::newRow("front") << "actionFront_View" << -90.f << 0.f << 0.f;
    QTest::newRow("back") << "actionBack_view" << -90.f << 0.f << 180.f;
    QTest::newRow("left") << "actionLeft_View" << -90.f << 0.f << 90.f;
    QTest::newRow("right") << "actionRight_View" << -90.f << 0.f << -90.f;
    QTest::newRow("top") << "actionTop_View" << 0.f << 0.f << 0.f;
    QTest::newRow("bottom") << "actionBottom_View" << 180.f << 0.f << 0.f;
}

void tst_MainWindowView::viewPresets()
{
    QFETCH(QString, actionName);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);

    // A rotation that no row expects, so a preset that did nothing would fail in every row.
    view()->setRotation(12, 34, 56);
    action(qPrintable(actionName))->trigger();
    // An exact comparison of the three floats, without tolerance. The parentheses keep the commas
    // of the initialiser from splitting the macro's arguments.
    QCOMPARE(view()->getCamera().getRotation(), (std::array<float, 3>{x, y, z}));

    // The manual view and unknown names change nothing.
    action("actionManual_View")->trigger();
    window->setView("sideways");
    QCOMPARE(view()->getCamera().getRotation(), (std::array<float, 3>{x, y, z}));
}

// The flag number selects a getter in the switch of renderingSwitches(); rows and cases must be
// changed together. An unlisted number would silently read the axis, which is the default case.
void tst_MainWindowView::renderingSwitches_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<int>("flag");
    QTest::newRow("lighting") << "actionLighting" << 0;
    QTest::newRow("objects") << "actionRender_Objects" << 1;
    QTest::newRow("edges") << "actionRender_Object_Edges" << 2;
    QTest::newRow("grid") << "actionGrid" << 3;
    QTest::newRow("snap") << "actionSnap_to_Grid" << 4;
    QTest::newRow("axis") << "actionShow_Axis" << 5;
}

void tst_MainWindowView::renderingSwitches()
{
    QFETCH(QString, actionName);
    QFETCH(int, flag);

    // Asks the view anew on each call, so the same lambda serves before and after each trigger.
    auto read = [this, flag]() {
        switch (flag) {
        case 0: return view()->getLightingOn();
        case 1: return view()->getRenderObjects();
        case 2: return view()->getRenderObjectEdges();
        case 3: return view()->getRenderGrid();
        case 4: return view()->getSnapToGrid();
        default: return view()->getShowAxis();
        }
    };
    QAction *a = action(qPrintable(actionName));
    // The view starts as the action's check mark says.
    QCOMPARE(read(), a->isChecked());
    // The checks compare with the check mark and not with fixed values, so the table needs no
    // defaults. Two triggers cover both directions of a switch, whichever state it starts in.
    a->trigger();
    QCOMPARE(read(), a->isChecked());
    a->trigger();
    QCOMPARE(read(), a->isChecked());
}

void tst_MainWindowView::clickTakesTheVolumeInFront_data()
{
    QTest::addColumn<bool>("upperFirst");
    QTest::newRow("upper volume added last") << false;
    QTest::newRow("upper volume added first") << true;
}

// Two volumes one above the other, seen from the top: the upper one hides the
// lower, and a click on them takes it, whichever the document holds first.
void tst_MainWindowView::clickTakesTheVolumeInFront()
{
    QFETCH(bool, upperFirst);
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    // A solid box of 20 x 20 x 10 cells. The shift by -10, half of 20, centres it in x and y so
    // that a click in the middle of the view meets both boxes; the z offsets 0 and 30 keep them
    // apart, as each is only 10 high.
    const auto box = [](double z) {
        const VolumePtr volume = makeCellVolume(20, 20, 10, [](int, int, int) { return 1; });
        volume->translate(Util::Vector3D(-10, -10, z));
        return volume;
    };
    const VolumePtr lower = box(0);
    const VolumePtr upper = box(30);
    context.getDocument().addObject(upperFirst ? upper : lower);
    context.getDocument().addObject(upperFirst ? lower : upper);
    action("actionTop_View")->trigger();
    // Draws the top view at once, since the trigger only requests a repaint; the click then meets
    // a view rendered with the new camera.
    QVERIFY(!view()->renderFrame(false).isNull());
    context.getSelection().setSelectionMode(true);

    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, view()->rect().center());
    const auto selected = context.getViewInputState().getSelectedObjects();
    // Must come before the index below: a failed comparison leaves the function, so an empty
    // selection is never indexed.
    QCOMPARE(int(selected.size()), 1);
    QVERIFY(selected[0] == upper);
    QVERIFY(!lower->isSelected());
}

void tst_MainWindowView::screenshotIsTheRenderedFrame()
{
    // A plain red window over the view.
    QWidget cover;
    // Without a frame the cover's geometry is exactly the view's rectangle, given in global
    // coordinates because the cover is a top-level window.
    cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setAutoFillBackground(true);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, Qt::red);
    cover.setPalette(palette);
    cover.setGeometry(QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size()));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTest::qWait(50);

    // Changed but not repainted yet: the screen still shows the frame without the grid.
    const QImage withoutGrid = view()->renderFrame(false);
    // No event may be processed between this call and saveImage(), or the view could repaint and
    // the test would no longer show that saving renders a current frame. The grid has to be off in
    // a new window for the two pictures to differ.
    view()->setRenderGrid(true);
    const QString target = files->path() + "/covered.png";
    window->saveImage(target);
    // Both sides of the comparisons are brought to RGB32, because images of different formats can
    // compare unequal even when they look the same.
    const QImage saved = QImage(target).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), view()->size());

    // The frame as the view renders it now, with the grid and without the cover.
    QCOMPARE(saved, view()->renderFrame(false).convertToFormat(QImage::Format_RGB32));
    QVERIFY(saved != withoutGrid.convertToFormat(QImage::Format_RGB32));
    int red = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            red += saved.pixelColor(x, y) == QColor(Qt::red);
    // The limit is a twentieth of the picture: at 600 x 400 that is 12000 of 240000 pixels, while
    // a captured cover would turn nearly all of them red.
    QVERIFY2(red < saved.width() * saved.height() / 20, qPrintable(QString::number(red)));   // the x axis at most
}

void tst_MainWindowView::screenshotDialogRemembersTheLastFile()
{
    const QString first = files->path() + "/first.png";
    FileDialogSeen seen;
    // Prepared before the trigger, because the dialog has come and gone by the time trigger()
    // returns and seen is checked.
    answerNextFileDialog(&seen, first);
    action("actionSave_Image")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QString("Save Screen Image"));
    QCOMPARE(seen.filter, QString("Images (*.png *.xpm *.jpg)"));
    QVERIFY(QFileInfo::exists(first));

    // The next dialog opens on the file saved last; cancelling it saves nothing.
    FileDialogSeen second;
    // The null path stands for cancelling the dialog.
    answerNextFileDialog(&second, QString());
    action("actionSave_Image")->trigger();
    QVERIFY(second.shown);
    QCOMPARE(second.directory, files->path());
    QCOMPARE(second.selected, first);
    QCOMPARE(QDir(files->path()).entryList(QDir::Files), QStringList{"first.png"});

    // ... and still does after the cancel.
    FileDialogSeen third;
    answerNextFileDialog(&third, QString());
    // Called without a path, saveImage() asks through the dialog, the same way as the menu action;
    // with a path it writes straight to that file.
    window->saveImage();
    QCOMPARE(third.selected, first);
}

void tst_MainWindowView::screenshotNameWithoutSuffixIsSavedAsPng()
{
    // Without a suffix there is no image format: the picture would silently not be written.
    FileDialogSeen seen;
    answerNextFileDialog(&seen, files->path() + "/plain");
    action("actionSave_Image")->trigger();
    QVERIFY(seen.shown);
    // The listing must hold this one name, so a second file called "plain" would fail as well.
    QCOMPARE(QDir(files->path()).entryList(QDir::Files), QStringList{"plain.png"});
    QVERIFY(!QImage(files->path() + "/plain.png").isNull());

    FileDialogSeen next;
    answerNextFileDialog(&next, QString());
    action("actionSave_Image")->trigger();
    // The remembered name is the completed one, with its suffix, and not the text that was
    // entered.
    QCOMPARE(next.selected, files->path() + "/plain.png");
}

// Only actions that visibly alter the picture fit here, because the test demands that the saved
// image differs from the one before.
void tst_MainWindowView::screenshotRightAfterAChangeShowsIt_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::newRow("grid") << "actionGrid";
    QTest::newRow("front view") << "actionFront_View";
    QTest::newRow("axis") << "actionShow_Axis";
}

// The menu only asks for a repaint; the picture saved before the next turn
// of the event loop still shows the change.
void tst_MainWindowView::screenshotRightAfterAChangeShowsIt()
{
    QFETCH(QString, actionName);
    const QImage before = view()->renderFrame(false).convertToFormat(QImage::Format_RGB32);
    action(qPrintable(actionName))->trigger();
    const QString target = files->path() + "/changed.png";
    window->saveImage(target);
    const QImage saved = QImage(target).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!saved.isNull());
    QVERIFY(saved != before);
    QCOMPARE(saved, view()->renderFrame(false).convertToFormat(QImage::Format_RGB32));
}

// The empty name in the last row selects a direct notification of the update observers instead of
// a menu action.
void tst_MainWindowView::menusAndNotificationsInOneTurnDrawOneFrame_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::newRow("lighting") << "actionLighting";
    QTest::newRow("objects") << "actionRender_Objects";
    QTest::newRow("edges") << "actionRender_Object_Edges";
    QTest::newRow("grid") << "actionGrid";
    QTest::newRow("snap") << "actionSnap_to_Grid";
    QTest::newRow("axis") << "actionShow_Axis";
    QTest::newRow("front view") << "actionFront_View";
    QTest::newRow("undo") << "actionUndo";
    QTest::newRow("update observers") << "";
}

void tst_MainWindowView::menusAndNotificationsInOneTurnDrawOneFrame()
{
    QFETCH(QString, actionName);
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    auto object = boost::make_shared<TestObject>();
    context.getDocument().addObject(object);
    view()->update();
    // Waits for a first draw, which proves that the object is counted, then lets late repaints of
    // the start-up pass before the count is set to zero.
    QTRY_VERIFY(object->drawCount > 0);
    QTest::qWait(30);
    object->drawCount = 0;

    // The loop never returns to the event loop, so all five requests are made within one turn.
    for (int i = 0; i < 5; ++i) {
        if (actionName.isEmpty())
            Util::notifyObservers(context.getUpdateObservers());
        else
            action(qPrintable(actionName))->trigger();
    }
    // Still zero: neither the triggers nor the notifications may draw synchronously.
    QCOMPARE(object->drawCount, 0);
    QTRY_COMPARE(object->drawCount, 1);
    // The check above passes as soon as the count reaches one; this wait gives a surplus second
    // frame time to show up.
    QTest::qWait(50);
    QCOMPARE(object->drawCount, 1);
}

QTEST_MAIN(tst_MainWindowView)
#include "tst_mainwindowview.moc"
