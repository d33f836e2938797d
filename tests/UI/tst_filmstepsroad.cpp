// test: needs-display
#include "Core/operationcontext.h"
#include "Model/Materials/material.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "roadwindow.h"
#include "shellfixtures.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <boost/pointer_cast.hpp>

#include <memory>

using Ui::Operations::CreateSubstrateDialog;

namespace {

const int Si = Model::Materials::Material::SiliconId;
const int Cu = 5;
const int Ni = 7;
const int Au = 9;
const int NSi = 14;

// A column of the volume from z = 0 up, as material ids.
QList<int> column(const VolumePtr &v, int x, int y, int top)
{
    // `top` is included, so a top of 31 gives 32 ids.
    QList<int> ids;
    for (int z = 0; z <= top; ++z)
        ids << materialAt(v, x, y, z);
    return ids;
}

// Writes out runs of (id, thickness) from the bottom up, to be compared with column(). The
// thicknesses must add up to top + 1, as in 27 + 3 + 2 = 32 for a top of 31.
QList<int> layers(std::initializer_list<std::pair<int, int>> runs)
{
    QList<int> ids;
    for (const auto &r : runs)
        for (int i = 0; i < r.second; ++i)
            ids << r.first;
    return ids;
}

} // namespace

// The undoable film steps through a real main window, one after another on
// a created substrate, each from its Simulation menu action and dialog with
// the volume picked in the view; then Undo and Redo of all of them from the
// Edit menu, checked against the documents saved on the way.
class tst_FilmStepsRoad : public QObject, public RoadWindow
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fiveStepsUndoRedo();

private:
    // Triggers the step's action, picks the volume and presses Return; the
    // driver answers the dialog.
    void runStep(const char *action, const std::function<void(QDialog *)> &answer);
};

void tst_FilmStepsRoad::init()
{
    openWindow("/filmroad-XXXXXX", "films.kvl");
}

void tst_FilmStepsRoad::cleanup()
{
    closeWindow();
}

void tst_FilmStepsRoad::runStep(const char *action, const std::function<void(QDialog *)> &answer)
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    menuAction(action)->trigger();
    QVERIFY(context.getSelection().isSelectionMode());
    // The user clicks into the window; the console may hold the focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, volumePixel);
    QCOMPARE(int(context.getViewInputState().getSelectedObjects().size()), 1);
    QTRY_VERIFY(window->isActiveWindow());
    DialogDriver<QDialog> driver([&](QDialog *d) {
        answer(d);
        clickOk(d);
    });
    QTest::keyClick(window.data(), Qt::Key_Return);
    QCOMPARE(driver.answered, 1);
    QVERIFY(!context.getCurrentOperation());
}

void tst_FilmStepsRoad::fiveStepsUndoRedo()
{
    // A 60 × 60 × 50 volume with the dialog's Si box, 30 high.
    const NewSubstrate substrate = createSubstrate([](CreateSubstrateDialog *d) {
        d->findChild<QSpinBox *>("sbxTotalWidth")->setValue(60);
        d->findChild<QSpinBox *>("sbxTotalLength")->setValue(60);
        d->findChild<QSpinBox *>("sbxTotalHeight")->setValue(50);
    });
    QCOMPARE(substrate.answered, 1);
    const VolumePtr volume = substrate.volume;
    QVERIFY(volume);
    QCOMPARE(countMaterial(volume, Si), 60 * 60 * 30);
    const QImage created = substrate.frame;
    QVERIFY(substrate.changed > 1000);
    QList<QByteArray> saved{saveDocument()};
    QList<QImage> frames{created};
    QVERIFY(!saved.last().isEmpty());

    auto stepDone = [&]() {
        frames << frame();
        QVERIFY(frames.last() != frames[frames.size() - 2]);
        QVERIFY(screenShows(frames.last()));
        saved << saveDocument();
        QVERIFY(saved.last() != saved[saved.size() - 2]);
    };

    // Simulation > Doping: "N-doped Si (100)" 3 deep.
    runStep("actionDoping", [](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Doping Options"));
        choose(d, "cbxDopedMaterial", "N-doped Si (100)");
        type(d, "dblDopingDepth", "3");
    });
    QCOMPARE(column(volume, 30, 30, 31), layers({{Si, 27}, {NSi, 3}, {0, 2}}));
    stepDone();

    // Simulation > Moore Deposition: two layers of "Cu (bulk)".
    runStep("actionMoore_Deposition", [](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Operation Options"));
        QCOMPARE(d->findChild<QLabel *>("lblDimension")->text(), QString("Film Thickness"));
        choose(d, "cbxFilm", "Cu (bulk)");
        type(d, "sbxDimension", "2");
    });
    QCOMPARE(countMaterial(volume, Cu), 60 * 60 * 2);
    stepDone();

    // Simulation > Electroplating: "Ni (bulk)" 3 thick on the Cu.
    runStep("actionElectrodeposition", [](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Electroplating Options"));
        type(d, "dblFilmThickness", "3");
        choose(d, "cbxFilm", "Ni (bulk)");
        choose(d, "cbxConductingFilm", "Cu (bulk)");
    });
    QCOMPARE(countMaterial(volume, Ni), 60 * 60 * 3);
    stepDone();

    // Simulation > PVD: "Au (bulk)" 2 thick on top.
    runStep("actionPVD", [](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("PVD Options"));
        choose(d, "cbxMaterials", "Au (bulk)");
        type(d, "dbxFilmThickness", "2");
        QVERIFY(d->findChild<QRadioButton *>("radDepositOnTop")->isChecked());
    });
    QCOMPARE(countMaterial(volume, Au), 60 * 60 * 2);
    stepDone();

    // Simulation > Moore Etching: one layer of the Au.
    runStep("actionMoore_Etching", [](QDialog *d) {
        QCOMPARE(d->findChild<QLabel *>("lblDimension")->text(), QString("Etch Depth"));
        choose(d, "cbxFilm", "Au (bulk)");
    });
    QCOMPARE(column(volume, 30, 30, 37), layers({{Si, 27}, {NSi, 3}, {Cu, 2}, {Ni, 3}, {Au, 1}, {0, 2}}));
    QCOMPARE(countMaterial(volume, 0), 60 * 60 * 14);
    stepDone();

    QStringList road{"Create Substrate: substrate created successfully."};
    for (const char *name : {"Doping", "Moore film deposition", "Electroplating"})
        road << QString(name) + ": Select a cell volume and press Enter/Return." << QString(name) + ": Cell volume selected."
             << QString(name) + ": Operation finished.";
    road << "Isotropic Deposition: Select a cell volume and press Enter/Return."
         << "Isotropic Deposition: Isotropic Deposition: Cell volume selected."
         << "Isotropic Deposition: Operation finished."
         << "Moore film deposition: Select a cell volume and press Enter/Return."
         << "Moore film deposition: Cell volume selected." << "Moore film deposition: Operation finished.";
    QCOMPARE(consoleLines(), road);

    // Edit > Undo five times, then Redo five times.
    QAction *undo = menuAction("actionUndo");
    QAction *redo = menuAction("actionRedo");
    const QStringList names{"Doping", "Moore film deposition", "Electroplating", "Isotropic Deposition",
                            "Moore film deposition"};
    for (int k = 4; k >= 0; --k) {
        QCOMPARE(undo->text(), "Undo " + names[k]);
        undo->trigger();
        QCOMPARE(saveDocument(), saved[k]);
        QCOMPARE(frame(), frames[k]);
        QCOMPARE(redo->text(), "Redo " + names[k]);
    }
    QCOMPARE(undo->text(), QString("Undo Create Substrate"));
    QVERIFY(screenShows(created));
    for (int k = 0; k < 5; ++k) {
        redo->trigger();
        QCOMPARE(saveDocument(), saved[k + 1]);
        QCOMPARE(frame(), frames[k + 1]);
    }
    QVERIFY(!redo->isEnabled());
    QCOMPARE(consoleLines(), road);
}

QTEST_MAIN(tst_FilmStepsRoad)
#include "tst_filmstepsroad.moc"
