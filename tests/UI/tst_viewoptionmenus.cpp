/*
 * Drives two menu actions of a real main window on one small volume and reads the outcome back
 * from the volume's painter, the console model and the undo stack. Each round selects the volume,
 * sets up a driver that fills in and accepts the dialog, and only then triggers the action.
 */
#include "Core/operationcontext.h"
#include "Model/document.h"
#include "UI/Console/consolemodel.h"
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/Operations/cutcellvolumedialog.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include <memory>

// The two view-option commands from the window's Rendering menu, as a user
// reaches them: a selected volume, the menu action, the dialog, OK.
class TestViewOptionMenus : public QObject
{
    Q_OBJECT

private slots:
    void switchSurfacesAndCut();
};

void TestViewOptionMenus::switchSurfacesAndCut()
{
    std::unique_ptr<Ui::MainWindow> window(new Ui::MainWindow(nullptr));
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    VolumePtr v = makeCellVolume(8, 8, 8, [](int, int, int z) { return z < 3 ? 1 : 0; });
    context.getDocument().addObject(v);
    QAction *options = window->findChild<QAction *>("actionChange_Viewing_Options");
    QAction *cut = window->findChild<QAction *>("actionCut_Cell_Volume");
    QVERIFY(options && cut);

    // Each index differs from the one before it, so from the second pass on a choice that never
    // reached the painter would leave the old number there: 1 would be read where 2 is expected.
    for (int algorithm : {1, 2, 0}) {
        context.getViewInputState().setSelectedObjects({v});
        DialogDriver<Ui::Operations::ChangeVolumeVisualizationDialog> driver(
            [=](Ui::Operations::ChangeVolumeVisualizationDialog *d) {
                d->findChild<QComboBox *>("cbxSurfaceAlgorithm")->setCurrentIndex(algorithm);
                d->accept();
            });
        options->trigger();
        // The answer count is read as soon as trigger() returns, so the dialog must have been
        // opened and accepted within that call.
        QCOMPARE(driver.answered, 1);
        QCOMPARE(v->getPainter().getSurfaceAlgorithm(), algorithm);
        QCOMPARE(context.getConsoleModel().getLastMessage(), std::string("Change Visualization: Options changed."));
        QVERIFY(!context.getCurrentOperation());
    }

    context.getViewInputState().setSelectedObjects({v});
    DialogDriver<Ui::Operations::CutCellVolumeDialog> driver([](Ui::Operations::CutCellVolumeDialog *d) {
        d->findChild<QSpinBox *>("sbxYLowerLimit")->setValue(4);
        d->accept();
    });
    cut->trigger();
    QCOMPARE(driver.answered, 1);
    QCOMPARE(context.getConsoleModel().getLastMessage(), std::string("Change Cut Planes: Cut planes changed."));
    std::array<unsigned, 3> lower, upper;
    v->getPainter().getCutLimits(lower, upper);
    QCOMPARE(lower[1], 4u);
    // Checked once at the end, this covers all four runs: none may leave a named undo step.
    QVERIFY(context.getUndoRedoStack().getUndoName().empty());
}

QTEST_MAIN(TestViewOptionMenus)
#include "tst_viewoptionmenus.moc"
