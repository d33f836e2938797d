// test: needs-display
#include "Core/Operations/cellvolumestatetable.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/silattice.h"
#include "UI/Console/commandconsole.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "roadwindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QtTest>

#include <boost/pointer_cast.hpp>

#include <memory>

using Ui::Operations::BCAEtchingDialog;
using Ui::Operations::CreateSubstrateDialog;

// Both wet etches from the Simulation menu on the default substrate under an
// oxide film with a square opening, then the atom view of the result.
class TestWetEtchRoad : public QObject
{
    Q_OBJECT

private slots:
    void etchThroughAnOxideWindow()
    {
        std::unique_ptr<Ui::MainWindow> window(new Ui::MainWindow);
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Core::OperationContext &context = window->getPresenter().getOperationContext();
        auto console = [&]() {
            return window->getPresenter().getConsole().logText().split('\n', Qt::SkipEmptyParts);
        };

        {
            DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) { clickOk(d); });
            window->findChild<QAction *>("actionCreate_Substrate")->trigger();
            QCOMPARE(driver.answered, 1);
        }
        const VolumePtr volume =
            boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(context.getDocument().getObjects().at(0));
        QVERIFY(volume);
        // The oxide film with its opening of 40 × 40, as a lithography and RIE would leave it.
        Model::Automaton::Voxel *cells = volume->lockCells();
        Model::Automaton::Voxel *next = volume->lockNextCells();
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                for (int z = 30; z < 32; ++z) {
                    const bool opening = x >= 30 && x < 70 && y >= 30 && y < 70;
                    const int index = (x * 100 + y) * 80 + z;
                    cells[index].material = next[index].material = opening ? 0 : 3;
                }
        volume->unlockNextCells();
        volume->unlockCells();

        const struct
        {
            const char *action;
            const char *name;
            double depth;
            int floor;    // the deepest silicon cell emptied under the opening's centre
        } steps[] = {{"actionBCA_Wet_Etching", "BCA Wet Etch", 5.0, 25},
                     {"actionContinuous_Wet_Etching", "Continuous Wet Etch", 4.0, 24}};
        for (const auto &step : steps) {
            context.getViewInputState().setSelectedObjects({volume});
            DialogDriver<BCAEtchingDialog> driver([&](BCAEtchingDialog *d) {
                d->findChild<QDoubleSpinBox *>("dbxEtchDepth")->setValue(step.depth);
                clickOk(d);
            });
            window->findChild<QAction *>(step.action)->trigger();
            QCOMPARE(driver.answered, 1);
            const QStringList lines = console();
            QCOMPARE(lines.mid(lines.size() - 2), QStringList({QString(step.name) + ": Cell volume selected.",
                                                               QString(step.name) + ": Operation finished."}));
            QCOMPARE(materialAt(volume, 50, 50, step.floor), 0);
            QCOMPARE(materialAt(volume, 50, 50, step.floor - 1), 1);
            // Under the oxide the silicon stays.
            QCOMPARE(materialAt(volume, 10, 10, 29), 1);
        }
        QVERIFY(!context.getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));

        // The atom view, cut open through the middle of the pit: blue {111} and (100) surface atoms show.
        Ui::GLWidget *view = window->getView();
        view->setRotation(-60, 0, 30);
        Model::Automaton::TotalVolumePainter &painter = volume->getPainter();
        const QImage plain = view->renderFrame();
        painter.setRenderSiAtoms(true);
        painter.setRenderSurfaceAtomsOnly(true);
        painter.setCutLimits({{0, 50, 0}}, {{100, 100, 80}});
        painter.rebuild();
        const QImage atoms = view->renderFrame();
        int atomPixels = 0;
        for (int y = 0; y < atoms.height(); ++y)
            for (int x = 0; x < atoms.width(); ++x) {
                const QColor c = atoms.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 60 && c.green() < 60)
                    ++atomPixels;
            }
        QVERIFY2(atomPixels > 50, qPrintable(QString::number(atomPixels)));
        QVERIFY(plain != atoms);
    }
};

QTEST_MAIN(TestWetEtchRoad)
#include "tst_wetetchroad.moc"
