// test: needs-display
#include "Core/operationcontext.h"
#include "UI/Console/commandconsole.h"
#include "UI/Operations/extractmodeldialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "extractionvolumes.h"
#include "roadwindow.h"
#include "shellfixtures.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/pointer_cast.hpp>

#include <memory>

using Ui::Operations::ExtractModelDialog;

namespace {

// The bounding box of the pixels that differ between two frames.
QRect changedRect(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// The model extraction in a real main window, as a user runs it on a
// released cantilever: the action, the click on the volume and Return, the
// three buttons of the dialog, the netlist file, and the close.
class tst_ModelExtractionRoad : public QObject, public RoadWindow
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void extractTheReleasedCantilever();
};

void tst_ModelExtractionRoad::init()
{
    openWindow("/road-XXXXXX", "road.kvl");
}

void tst_ModelExtractionRoad::cleanup()
{
    closeWindow();
}

void tst_ModelExtractionRoad::extractTheReleasedCantilever()
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    // Zoomed in so that the volume and the beams beside it fill the view.
    window->getView()->setZoom(0.2);
    const QImage empty = frame();
    const VolumePtr volume = releasedCantileverVolume();
    context.getDocument().addObject(volume);
    Util::notifyObservers(context.getUpdateObservers());
    const QImage withVolume = frame();
    const QRect volumeRect = changedRect(empty, withVolume);
    QVERIFY2(volumeRect.width() > 20, qPrintable(QString::number(volumeRect.width())));

    // The action is in no menu and created disabled; enabled, it starts the extraction.
    QAction *action = window->findChild<QAction *>("actionModel_Extraction");
    QVERIFY(action);
    QVERIFY(!action->isEnabled());
    for (QAction *menu : window->menuBar()->actions())
        if (menu->menu())
            QVERIFY(!menu->menu()->actions().contains(action));
    action->setEnabled(true);
    action->trigger();
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Select a cell volume and press Enter/Return."));

    // A click on the beam, then Return.
    const QPoint pick = volumeRect.center();
    QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, pick);
    QCOMPARE(int(context.getViewInputState().getSelectedObjects().size()), 1);
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window.data(), Qt::Key_Return);
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Cell volume selected."));
    QPointer<ExtractModelDialog> dialog = window->findChild<ExtractModelDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));

    // Step 1: the envelopes are drawn where the volume was.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnStepOne"), Qt::LeftButton);
    const QImage envelopes = frame();
    QVERIFY(envelopes != withVolume);
    QVERIFY(volumeRect.adjusted(-2, -2, 2, 2).contains(changedRect(empty, envelopes)));

    // Step 2: the beam appears beside them, towards +x.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnStepTwo"), Qt::LeftButton);
    const QImage beams = frame();
    const QRect beamRect = changedRect(envelopes, beams);
    QVERIFY(!beamRect.isEmpty());
    QVERIFY2(!volumeRect.intersects(beamRect), qPrintable(QString("%1 %2").arg(volumeRect.right()).arg(beamRect.left())));

    // Step 3: the netlist of the one beam, worked out by hand for 22 × 4 × 2
    // cells of aluminium (density 2700, Young's modulus 7e10):
    // C = 176 · 2.00129819772e-17 · 2700 · 33 / 140, L = 10648 / (7e10 · 3 · 32 / 12).
    const QString netlist = files->path() + "/beam.cir";
    FileDialogSeen seen;
    answerNextFileDialog(&seen, netlist);
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnStepThree"), Qt::LeftButton);
    QVERIFY(seen.shown);
    QFile file(netlist);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Model extracted by Kelvane\nc1 1 0 2.24168e-12 \nl1 1 0 1.90143e-08 \n.end \n"));

    // Closing the dialog: the volume is drawn again, as before.
    dialog->close();
    QTRY_VERIFY(!dialog);
    QCOMPARE(frame(), withVolume);
    QCOMPARE(consoleLines(), (QStringList{"Model Extraction: Select a cell volume and press Enter/Return.",
                                          "Model Extraction: Cell volume selected.",
                                          "Model Extraction: Model extracted."}));
    QVERIFY(!context.getCurrentOperation());
}

QTEST_MAIN(tst_ModelExtractionRoad)
#include "tst_modelextractionroad.moc"
