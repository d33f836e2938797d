// test: needs-display
#include "Core/operationcontext.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "shellfixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/pointer_cast.hpp>

#include <memory>

using Ui::Operations::CreateSubstrateDialog;
using Ui::Operations::IsotropicDepositionDialog;
using Ui::Operations::PlanarizationOptionsDialog;
using Ui::Operations::SimpleRIEDialog;
using Ui::Operations::SpinCoatingOptionsDialog;

namespace {

bool isGrey(const QColor &c)
{
    return c.value() > 40 && qAbs(c.red() - c.blue()) < 12 && qAbs(c.green() - c.blue()) < 12;
}

bool isOxideBlue(const QColor &c)
{
    return c.blue() > c.red() + 40 && c.blue() > c.green() + 40;
}

QString describe(const QColor &c)
{
    return QString("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Always closes the dialog, so that a failed check cannot leave it open.
void clickOk(QDialog *dialog)
{
    QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
    if (buttons && buttons->button(QDialogButtonBox::Ok))
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    if (dialog->isVisible()) {
        QTest::qFail("the dialog's OK button did not close it", __FILE__, __LINE__);
        dialog->reject();
    }
}

// Types a value into a spin box as a user does.
void type(QAbstractSpinBox *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

void chooseMaterial(QComboBox *box, const QString &name)
{
    box->setCurrentIndex(box->findText(name));
}

} // namespace

// The steps that cannot be undone, through a real main window: on the default
// substrate, CVD of "Thermal Si02" 5 thick, then Pour Material, Simple RIE, a
// second CVD and Planarization, each from its menu action and dialog with the
// volume picked in the view; then Undo, which cannot bring back what the
// planarization removed.
class tst_UnrecordedStepsRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pourEtchPlanarizeThenUndo();

private:
    QAction *menuAction(const char *name) const;
    void pickVolumeAndPressReturn();
    QByteArray saveDocument();
    QImage frame();
    bool screenShows(const QImage &image);
    QStringList consoleLines() const;
    // Simulation > CVD of "Thermal Si02".
    void deposit(const QString &thickness);

    QPointer<Ui::MainWindow> window;
    std::unique_ptr<QTemporaryDir> files;
    QString documentFile;
    FileDialogSeen saveDialog;
    QPoint volumePixel;
};

void tst_UnrecordedStepsRoad::init()
{
    files.reset(new QTemporaryDir(QDir::homePath() + "/unrecorded-XXXXXX"));
    documentFile = files->path() + "/unrecorded.kvl";
    window = new Ui::MainWindow(nullptr);
    window->resize(800, 600);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
}

void tst_UnrecordedStepsRoad::cleanup()
{
    cancelPendingAnswers();
    delete window.data();
    files.reset();
}

QAction *tst_UnrecordedStepsRoad::menuAction(const char *name) const
{
    for (QAction *menu : window->menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *action : menu->menu()->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
    }
    qFatal("no menu action %s", name);
    return nullptr;
}

void tst_UnrecordedStepsRoad::pickVolumeAndPressReturn()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    QVERIFY(context.getSelection().isSelectionMode());
    QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, volumePixel);
    const auto selected = context.getViewInputState().getSelectedObjects();
    QCOMPARE(int(selected.size()), 1);
    QVERIFY(boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(selected[0]));
    // The user's Return reaches the window's shortcut, not a widget.
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window.data(), Qt::Key_Return);
}

QByteArray tst_UnrecordedStepsRoad::saveDocument()
{
    if (!QFile::exists(documentFile))
        answerNextFileDialog(&saveDialog, documentFile);
    menuAction("actionSave")->trigger();
    // The file dialog has no parent, so nothing hands the focus back; the
    // user clicks into the window again.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.data()))
        return QByteArray();
    QFile file(documentFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QImage tst_UnrecordedStepsRoad::frame()
{
    return window->getView()->renderFrame(false).convertToFormat(QImage::Format_RGB32);
}

bool tst_UnrecordedStepsRoad::screenShows(const QImage &image)
{
    // The view repainted on its own: the screen has the frame's colour where the volume is.
    const QColor expected = image.pixelColor(volumePixel);
    const QPoint p = window->getView()->mapTo(window.data(), volumePixel);
    QColor seen;
    const bool same = QTest::qWaitFor([&]() {
        seen = window->screen()->grabWindow(window->winId(), p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
        return seen == expected;
    });
    if (!same)
        qWarning("screen %s, frame %s", qPrintable(describe(seen)), qPrintable(describe(expected)));
    return same;
}

QStringList tst_UnrecordedStepsRoad::consoleLines() const
{
    return window->getPresenter().getConsole().logText().split('\n', Qt::SkipEmptyParts);
}

void tst_UnrecordedStepsRoad::deposit(const QString &thickness)
{
    menuAction("actionCVD")->trigger();
    DialogDriver<IsotropicDepositionDialog> driver([&](IsotropicDepositionDialog *d) {
        chooseMaterial(d->findChild<QComboBox *>("cbxFilm"), "Thermal Si02");
        type(d->findChild<QDoubleSpinBox *>("dblFilmThickness"), thickness);
        clickOk(d);
    });
    pickVolumeAndPressReturn();
    QCOMPARE(driver.answered, 1);
}

void tst_UnrecordedStepsRoad::pourEtchPlanarizeThenUndo()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    const QImage empty = frame();
    {
        DialogDriver<CreateSubstrateDialog> driver([](CreateSubstrateDialog *d) { clickOk(d); });
        menuAction("actionCreate_Substrate")->trigger();
        QCOMPARE(driver.answered, 1);
    }
    const VolumePtr volume =
        boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(context.getDocument().getObjects().at(0));
    QVERIFY(volume);
    // The middle of what the substrate changed in the frame is on its top face.
    const QImage created = frame();
    long sumX = 0, sumY = 0, changed = 0;
    for (int y = 0; y < created.height(); ++y)
        for (int x = 0; x < created.width(); ++x)
            if (created.pixel(x, y) != empty.pixel(x, y)) {
                sumX += x;
                sumY += y;
                ++changed;
            }
    QVERIFY2(changed > 1000, qPrintable(QString::number(changed)));
    volumePixel = QPoint(int(sumX / changed), int(sumY / changed));

    // CVD: oxide z = 30 to 34 over the Si below z = 30.
    deposit("5");
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 5);
    QAction *undo = menuAction("actionUndo");
    QCOMPARE(undo->text(), QString("Undo Isotropic Deposition"));
    const QImage deposited = frame();

    // Simulation > Pour Material: PDMS up to z = 40, on the oxide.
    menuAction("actionSpin_Coating")->trigger();
    QCOMPARE(consoleLines().last(), QString("Spin Coating: Select a cell volume and press Enter/Return."));
    {
        QString title;
        int heightLimit = 0;
        DialogDriver<SpinCoatingOptionsDialog> driver([&](SpinCoatingOptionsDialog *d) {
            title = d->windowTitle();
            chooseMaterial(d->findChild<QComboBox *>("cbxMaterial"), "PDMS");
            QSpinBox *height = d->findChild<QSpinBox *>("sbxDepositionHeight");
            heightLimit = height->maximum();
            type(height, "40");
            clickOk(d);
        });
        pickVolumeAndPressReturn();
        QCOMPARE(driver.answered, 1);
        QCOMPARE(title, QString("Pour Material Options"));
        QCOMPARE(heightLimit, 80);
    }
    QCOMPARE(countMaterial(volume, 13), 100 * 100 * 5);
    QCOMPARE(materialAt(volume, 50, 50, 39), 13);
    QCOMPARE(materialAt(volume, 50, 50, 40), 0);
    // Not undoable, and the CVD's record predates it: nothing left to undo.
    QVERIFY(!undo->isEnabled());
    const QImage poured = frame();
    QVERIFY2(poured.pixelColor(volumePixel) != deposited.pixelColor(volumePixel),
             qPrintable(describe(poured.pixelColor(volumePixel))));
    QVERIFY2(isGrey(poured.pixelColor(volumePixel)), qPrintable(describe(poured.pixelColor(volumePixel))));
    QVERIFY(screenShows(poured));

    // Simulation > Simple RIE: three layers of PDMS from the top.
    menuAction("actionSimple_RIE")->trigger();
    {
        QString title;
        bool top = false, bottom = true;
        DialogDriver<SimpleRIEDialog> driver([&](SimpleRIEDialog *d) {
            title = d->windowTitle();
            top = d->findChild<QCheckBox *>("chkEtchFromTop")->isChecked();
            bottom = d->findChild<QCheckBox *>("chkEtchFromBottom")->isChecked();
            chooseMaterial(d->findChild<QComboBox *>("cbxFilm"), "PDMS");
            type(d->findChild<QSpinBox *>("sbxEtchDepth"), "3");
            clickOk(d);
        });
        pickVolumeAndPressReturn();
        QCOMPARE(driver.answered, 1);
        QCOMPARE(title, QString("Simple RIE Options"));
        QVERIFY(top);
        QVERIFY(!bottom);
    }
    QCOMPARE(countMaterial(volume, 13), 100 * 100 * 2);
    QCOMPARE(materialAt(volume, 50, 50, 36), 13);
    QCOMPARE(materialAt(volume, 50, 50, 37), 0);
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 5);
    const QImage etched = frame();
    QVERIFY(etched != poured);
    QVERIFY(screenShows(etched));

    // A second CVD, undoable again: oxide z = 37 and 38.
    deposit("2");
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 7);
    QCOMPARE(undo->text(), QString("Undo Isotropic Deposition"));

    // Simulation > Planarization: keep 2 <= z < 33.
    menuAction("actionPlanarization")->trigger();
    {
        QString title;
        int maximumStart = 0;
        DialogDriver<PlanarizationOptionsDialog> driver([&](PlanarizationOptionsDialog *d) {
            title = d->windowTitle();
            QSpinBox *maximum = d->findChild<QSpinBox *>("sbxMaximumHeight");
            maximumStart = maximum->value();
            type(maximum, "33");
            type(d->findChild<QSpinBox *>("sbxMinimumHeight"), "2");
            clickOk(d);
        });
        pickVolumeAndPressReturn();
        QCOMPARE(driver.answered, 1);
        QCOMPARE(title, QString("Planarization Options"));
        QCOMPARE(maximumStart, 80);
    }
    QCOMPARE(countMaterial(volume, 1), 100 * 100 * 28);
    QCOMPARE(countMaterial(volume, 3), 100 * 100 * 3);
    QCOMPARE(countMaterial(volume, 13), 0);
    QCOMPARE(materialAt(volume, 50, 50, 1), 0);
    QCOMPARE(materialAt(volume, 50, 50, 32), 3);
    QCOMPARE(materialAt(volume, 50, 50, 33), 0);
    const QImage planarized = frame();
    QVERIFY(isOxideBlue(planarized.pixelColor(volumePixel)));
    QVERIFY(screenShows(planarized));
    const QByteArray planarizedSaved = saveDocument();
    QVERIFY(!planarizedSaved.isEmpty());

    // Edit > Undo is off, and Ctrl+Z changes nothing: the second CVD's record
    // would bring back the planarized cells, so it is gone.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QString("Undo "));
    QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
    undo->trigger();
    QCOMPARE(countMaterial(volume, 13), 0);
    QCOMPARE(saveDocument(), planarizedSaved);
    QCOMPARE(frame(), planarized);

    const QStringList road{
        "Create Substrate: substrate created successfully.",
        "Isotropic Deposition: Select a cell volume and press Enter/Return.",
        "Isotropic Deposition: Cell volume selected.",
        "Isotropic Deposition: Operation finished.",
        "Spin Coating: Select a cell volume and press Enter/Return.",
        "Spin Coating: Cell volume selected.",
        "Spin Coating: Operation finished.",
        "Simple RIE: Select a cell volume and press Enter/Return.",
        "Simple RIE: Cell volume selected.",
        "Simple RIE: Operation finished.",
        "Isotropic Deposition: Select a cell volume and press Enter/Return.",
        "Isotropic Deposition: Cell volume selected.",
        "Isotropic Deposition: Operation finished.",
        "Planarization: Select a cell volume and press Enter/Return.",
        "Planarization: Cell volume selected.",
        "Planarization: Operation finished."};
    QCOMPARE(consoleLines(), road);
}

QTEST_MAIN(tst_UnrecordedStepsRoad)
#include "tst_unrecordedstepsroad.moc"
