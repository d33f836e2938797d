/*
 * Drives the model extraction through a real main window and checks what the user would see:
 * console lines, button states, previews in the document and the saved netlist. start() adds and
 * selects a volume and activates the operation, which opens the dialog; its three buttons then run
 * envelope detection, beam detection and the netlist in that order. Some tests skip the buttons
 * and call the operation itself. Window, context and temporary folder are renewed around each
 * test, and the dialog is watched through a pointer that turns null when it is deleted.
 */
#include "Core/Operations/operationids.h"
#include "Core/Operations/runmodelextraction.h"
#include "Core/operationcontext.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "UI/Console/commandconsole.h"
#include "UI/Console/consolemodel.h"
#include "UI/Operations/extractmodeldialog.h"
#include "UI/mainwindow.h"

#include "extractionvolumes.h"
#include "memorylimit.h"
#include "shellfixtures.h"
#include "testobject.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/pointer_cast.hpp>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using Core::Operations::RunModelExtraction;
using Model::ModelExtraction::ExtractedModel;
using Ui::Operations::ExtractModelDialog;

namespace {

// The exact text expected for the default cantileverVolume(). It is compared character by
// character, so the spaces before the line breaks count.
const QString CantileverNetlist("Model extracted by Kelvane\nc1 1 0 2.03789e-12 \nl1 1 0 1.42857e-08 \n.end \n");

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    // The marker keeps a file that cannot be opened apart from one that is empty, and shows up in
    // the failure message.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Lets a VolumePtr travel in a QVariant, which the test column of that type needs. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(VolumePtr)

// The model extraction as its dialog drives it, in a main window: the volume
// chosen, the three steps, the netlist file, and the end by closing or by Escape.
class tst_RunModelExtraction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test runs the slots in the order declared. This one expects the first file dialog of the
    // run to open in the home folder, so a test that chooses a file has to come after it.
    void stepsThroughTheDialogToTheNetlist();
    void closingWithoutANetlistOnlyFinishes_data();
    void closingWithoutANetlistOnlyFinishes();
    void escapeClosesTheDialogAndRemovesThePreviews();
    void escapeInTheDialogEndsLikeClosingIt();
    void promptsUntilAVolumeIsSelected();
    void noBeamShowsNoModelData();
    void stepOneWithoutTheMemoryKeepsTheVolumeShown();
    void unwritableFileShowsFileError();
    void failedWriteKeepsTheOldFile();
    void beamsAreShownBesideTheVolume_data();
    void beamsAreShownBesideTheVolume();

private:
    // Puts the volume into the document, selects it and starts the extraction.
    ExtractModelDialog *start(const VolumePtr &volume);
    QPushButton *button(const char *name) const;
    boost::shared_ptr<RunModelExtraction> operation() const;
    QStringList consoleLines() const;
    std::vector<boost::shared_ptr<Model::Object>> objects() const;

    std::unique_ptr<Ui::MainWindow> window;
    // Borrowed from the window's presenter: set again in init() and not to be used once the window
    // is gone.
    Core::OperationContext *context = nullptr;
    // Becomes null by itself when the dialog is deleted, which is how the tests see that it is
    // gone.
    QPointer<ExtractModelDialog> dialog;
    std::unique_ptr<QTemporaryDir> files;
};

void tst_RunModelExtraction::init()
{
    // Runs before each test and each data row, so no document, console text or file carries over
    // from the one before.
    window.reset(new Ui::MainWindow(nullptr));
    context = &window->getPresenter().getOperationContext();
    files.reset(new QTemporaryDir(QDir::homePath() + "/netlists-XXXXXX"));
}

void tst_RunModelExtraction::cleanup()
{
    // Runs after failed tests too, so an answer still waiting for a dialog must not reach the next
    // test. The operation is cancelled while the window and its context still exist.
    cancelPendingAnswers();
    context->cancelCurrentOperation();
    window.reset();
    files.reset();
}

ExtractModelDialog *tst_RunModelExtraction::start(const VolumePtr &volume)
{
    context->getDocument().addObject(volume);
    // The selection must be made before the activation: with a volume already selected the
    // operation opens its dialog at once instead of prompting.
    context->getViewInputState().setSelectedObjects({volume});
    context->activateOperation(Core::Operations::OperationIds::ModelExtraction);
    // Null when no dialog was opened, so callers check the result before they click anything.
    dialog = window->findChild<ExtractModelDialog *>();
    return dialog;
}

QPushButton *tst_RunModelExtraction::button(const char *name) const
{
    // Also null once the dialog has been deleted.
    return dialog ? dialog->findChild<QPushButton *>(name) : nullptr;
}

boost::shared_ptr<RunModelExtraction> tst_RunModelExtraction::operation() const
{
    // Null when no operation is running or when the current one is of another type.
    return boost::dynamic_pointer_cast<RunModelExtraction>(context->getCurrentOperation());
}

QStringList tst_RunModelExtraction::consoleLines() const
{
    // Empty parts are dropped, so a line break at the end of the log does not count as a message.
    return window->getPresenter().getConsole().logText().split('\n', Qt::SkipEmptyParts);
}

std::vector<boost::shared_ptr<Model::Object>> tst_RunModelExtraction::objects() const
{
    return context->getDocument().getObjects();
}

void tst_RunModelExtraction::stepsThroughTheDialogToTheNetlist()
{
    const VolumePtr volume = cantileverVolume();
    QVERIFY(start(volume));
    QCOMPARE(consoleLines(), QStringList{"Model Extraction: Cell volume selected."});
    // Once it has its volume, the operation leaves selection mode and clears the selection.
    QVERIFY(!context->getSelection().isSelectionMode());
    QVERIFY(context->getViewInputState().getSelectedObjects().empty());
    QCOMPARE(dialog->windowTitle(), QString("Extract Model"));
    QCOMPARE(dialog->size(), QSize(205, 247));
    QVERIFY(dialog->windowFlags() & Qt::Tool);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->findChild<QLabel *>("label")->text(), QString("Preprocessing"));
    QCOMPARE(dialog->findChild<QLabel *>("label_2")->text(), QString("Feature Detection"));
    QCOMPARE(dialog->findChild<QLabel *>("label_3")->text(), QString("Model Extraction"));
    QCOMPARE(button("btnStepOne")->text(), QString("Run Step 1"));
    QVERIFY(button("btnStepOne")->isEnabled());
    QVERIFY(!button("btnStepTwo")->isEnabled());
    QVERIFY(!button("btnStepThree")->isEnabled());

    // Step 1: the envelopes take the volume's place.
    QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    QVERIFY(volume->getPainter().isSuspended());
    // The volume stays in the document and is merely not drawn; the preview is added after it, at
    // index 1.
    QCOMPARE(int(objects().size()), 2);
    const auto previewOne = boost::dynamic_pointer_cast<ExtractedModel>(objects()[1]);
    QVERIFY(previewOne);
    QCOMPARE(previewOne->getType(), 2);
    QCOMPARE(int(previewOne->getEnvelopes().size()), 10);
    QVERIFY(!button("btnStepOne")->isEnabled());
    QVERIFY(button("btnStepTwo")->isEnabled());

    // Step 2: the beam beside them, shifted by cell size x · (30 + 10).
    QTest::mouseClick(button("btnStepTwo"), Qt::LeftButton);
    QCOMPARE(int(objects().size()), 3);
    const auto previewTwo = boost::dynamic_pointer_cast<ExtractedModel>(objects()[2]);
    QVERIFY(previewTwo);
    QCOMPARE(int(previewTwo->getEnvelopes().size()), 1);
    QCOMPARE(previewTwo->getOffset().x, 40.0);
    QVERIFY(!button("btnStepTwo")->isEnabled());
    QVERIFY(button("btnStepThree")->isEnabled());

    // Step 3, twice: the second file dialog opens on the first file.
    const QString first = files->path() + "/cantilever.cir", second = files->path() + "/again.cir";
    // The answer is arranged before the click, because the click itself opens the dialog and the
    // results are read as soon as it returns.
    FileDialogSeen seen;
    answerNextFileDialog(&seen, first);
    QTest::mouseClick(button("btnStepThree"), Qt::LeftButton);
    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QString("Save netlist"));
    QCOMPARE(seen.filter, QString("Circuit files *.cir"));
    QCOMPARE(seen.directory, QDir::homePath());   // the first save of the run starts at home
    QCOMPARE(contents(first), CantileverNetlist.toLatin1());
    // Step 3 stays available, unlike steps 1 and 2, so the same model can be saved again.
    QVERIFY(button("btnStepThree")->isEnabled());
    FileDialogSeen again;
    answerNextFileDialog(&again, second);
    QTest::mouseClick(button("btnStepThree"), Qt::LeftButton);
    QCOMPARE(again.directory, files->path());
    QCOMPARE(again.selected, first);
    QCOMPARE(contents(second), CantileverNetlist.toLatin1());

    // Closing ends the extraction: the previews go, the volume is drawn again.
    dialog->close();
    // This closing line depends on a netlist having been saved; without one it reads "Operation
    // finished."
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Model extracted."));
    QVERIFY(!context->getCurrentOperation());
    QCOMPARE(int(objects().size()), 1);
    QVERIFY(!volume->getPainter().isSuspended());
    // The dialog is deleted some time after it closes, so the check keeps the event loop running
    // until the pointer is null.
    QTRY_VERIFY(!dialog);
}

void tst_RunModelExtraction::closingWithoutANetlistOnlyFinishes_data()
{
    QTest::addColumn<int>("steps");
    // The value is the number of buttons clicked, taken from the front of names: 0 clicks none, 2
    // clicks steps 1 and 2.
    QTest::newRow("before any step") << 0;
    QTest::newRow("after steps 1 and 2") << 2;
}

void tst_RunModelExtraction::closingWithoutANetlistOnlyFinishes()
{
    QFETCH(int, steps);
    const VolumePtr volume = cantileverVolume();
    QVERIFY(start(volume));
    const char *names[] = {"btnStepOne", "btnStepTwo"};
    for (int i = 0; i < steps; ++i)
        QTest::mouseClick(button(names[i]), Qt::LeftButton);
    dialog->close();
    // Compares the whole console, so the steps themselves may not write a line and "Model
    // extracted." must be absent.
    QCOMPARE(consoleLines(),
             (QStringList{"Model Extraction: Cell volume selected.", "Model Extraction: Operation finished."}));
    QVERIFY(!context->getCurrentOperation());
    QCOMPARE(int(objects().size()), 1);
    QVERIFY(!volume->getPainter().isSuspended());
}

void tst_RunModelExtraction::escapeClosesTheDialogAndRemovesThePreviews()
{
    const VolumePtr volume = cantileverVolume();
    QVERIFY(start(volume));
    QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    QTest::mouseClick(button("btnStepTwo"), Qt::LeftButton);
    QCOMPARE(int(objects().size()), 3);

    // Cancelling through the presenter removes both previews and the dialog but writes no closing
    // line, unlike closing the dialog.
    window->getPresenter().cancelPressed();
    QVERIFY(!context->getCurrentOperation());
    QCOMPARE(int(objects().size()), 1);
    QVERIFY(!volume->getPainter().isSuspended());
    QCOMPARE(consoleLines(), QStringList{"Model Extraction: Cell volume selected."});
    QTRY_VERIFY(!dialog);
}

void tst_RunModelExtraction::escapeInTheDialogEndsLikeClosingIt()
{
    // The dialog's own Escape, not the window's: the dialog closes through its close event.
    const VolumePtr volume = cantileverVolume();
    QVERIFY(start(volume));
    QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Operation finished."));
    QVERIFY(!context->getCurrentOperation());
    QCOMPARE(int(objects().size()), 1);
    QVERIFY(!volume->getPainter().isSuspended());
    QTRY_VERIFY(!dialog);
}

void tst_RunModelExtraction::promptsUntilAVolumeIsSelected()
{
    Ui::Console::ConsoleModel &console = context->getConsoleModel();
    context->activateOperation(Core::Operations::OperationIds::ModelExtraction);
    // Nothing is selected yet, so the operation asks for a volume and waits for Enter; the dialog
    // appears after one is found.
    QCOMPARE(consoleLines(), QStringList{"Model Extraction: Select a cell volume and press Enter/Return."});
    QVERIFY(context->getSelection().isSelectionMode());
    QVERIFY(console.isWaitingForEnter());
    QVERIFY(!window->findChild<ExtractModelDialog *>());

    // Objects that are not cell volumes are passed over.
    const boost::shared_ptr<Model::Object> other(new TestObject(Util::Vector3D(), 1.0, true, 2));
    const VolumePtr volume = cantileverVolume();
    context->getDocument().addObject(volume);
    // The other object comes first, so looking at just the first selected object would not be
    // enough.
    context->getViewInputState().setSelectedObjects({other, volume});
    // An empty line stands for pressing Enter, and the operation then reads the selection.
    console.lineEntered("");
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Cell volume selected."));
    QCOMPARE(operation()->getVolume(), volume);
    dialog = window->findChild<ExtractModelDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!context->getSelection().isSelectionMode());

    // Escape before a volume was chosen: nothing written, nobody waits.
    dialog->close();
    context->activateOperation(Core::Operations::OperationIds::ModelExtraction);
    // Counted after the prompt of the second activation, so an equal count later means that
    // cancelling added nothing.
    const int lines = consoleLines().size();
    window->getPresenter().cancelPressed();
    QCOMPARE(consoleLines().size(), lines);
    QVERIFY(!console.isWaitingForEnter());
    QVERIFY(!context->getCurrentOperation());
}

void tst_RunModelExtraction::noBeamShowsNoModelData()
{
    // This volume still gives envelopes in step 1 but no beam in step 2, so there is nothing to
    // write a netlist from.
    QVERIFY(start(cantileverVolume(1)));
    QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    QTest::mouseClick(button("btnStepTwo"), Qt::LeftButton);
    QCOMPARE(int(objects().size()), 2);   // no beams, no second preview
    QCOMPARE(operation()->runStepThree(), QString());

    MessageSeen seen;
    // A message box is prepared for instead of a file dialog: with no model text the user is told
    // so before being asked for a file.
    answerNextMessageBox(&seen);
    QTest::mouseClick(button("btnStepThree"), Qt::LeftButton);
    QVERIFY(seen.shown);   // a file dialog would have been closed unanswered
    QCOMPARE(seen.title, QString("No model data"));
    QCOMPARE(seen.text, QString("No model data was extracted."));
    QVERIFY(seen.hasParent);
    QVERIFY(QDir(files->path()).entryList(QDir::Files).isEmpty());
}

void tst_RunModelExtraction::stepOneWithoutTheMemoryKeepsTheVolumeShown()
{
    const VolumePtr volume = cantileverVolume();
    QVERIFY(start(volume));
    {
        // The limit holds for the click alone and ends with this block, so the checks that follow
        // have memory again.
        MemoryLimit limit(1024);
        QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    }
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Not enough memory to detect the envelopes."));
    QVERIFY(!volume->getPainter().isSuspended());
    QCOMPARE(int(objects().size()), 1);
    // After the failed step 1 there are no envelopes to work on: step 2 adds no preview and step 3
    // returns no text.
    QTest::mouseClick(button("btnStepTwo"), Qt::LeftButton);
    QCOMPARE(int(objects().size()), 1);
    QCOMPARE(operation()->runStepThree(), QString());
}

void tst_RunModelExtraction::unwritableFileShowsFileError()
{
    QVERIFY(start(cantileverVolume()));
    QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    QTest::mouseClick(button("btnStepTwo"), Qt::LeftButton);
    // The target lies in a subfolder of its own, so that folder can be removed without touching
    // the rest of the temporary folder.
    const QString target = files->path() + "/gone/netlist.cir";
    QVERIFY(QDir(files->path()).mkdir("gone"));
    // The folder vanishes between the choice and the write.
    MessageSeen seen;
    FileDialogSeen chosen;
    // The callback removes the folder and then prepares the answer to the error box, which comes
    // up once the write has failed.
    answerNextFileDialog(&chosen, target, [&]() {
        QDir(files->path() + "/gone").removeRecursively();
        answerNextMessageBox(&seen);
    });
    QTest::mouseClick(button("btnStepThree"), Qt::LeftButton);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QString("File Error"));
    QCOMPARE(seen.text, QString("Unable to save to selected file!"));
    QVERIFY(!seen.hasParent);
    QVERIFY(!QFile::exists(target));
    // Despite the name, this holds the full path of the chosen file, and it is remembered even
    // though the save failed.
    QCOMPARE(ExtractModelDialog::netlistFolder(), target);

    dialog->close();
    // A failed save does not count as an extracted model, so the plain closing line is written.
    QCOMPARE(consoleLines().last(), QString("Model Extraction: Operation finished."));
}

void tst_RunModelExtraction::failedWriteKeepsTheOldFile()
{
    QVERIFY(start(cantileverVolume()));
    QTest::mouseClick(button("btnStepOne"), Qt::LeftButton);
    QTest::mouseClick(button("btnStepTwo"), Qt::LeftButton);
    const QString target = files->path() + "/old.cir";
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old netlist\n");
    }
    const QString text = operation()->runStepThree();
    QCOMPARE(text, CantileverNetlist);

    // A file-size limit below the netlist's length: the write itself fails.
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that saveNetlist() can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. 16 bytes would hold
    // the 12 of the old text but not the netlist.
    small.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept for later: a failing QVERIFY returns at once and would leave the limit
    // and the ignored signal in force for the following tests.
    const bool written = operation()->saveNetlist(target, text);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!written);
    // The old text must survive in full, so a save may not empty the target before the new text
    // has been written.
    QCOMPARE(contents(target), QByteArray("old netlist\n"));

    // The same call succeeds once the limit is lifted, which shows that the limit was what made it
    // fail.
    QVERIFY(operation()->saveNetlist(target, text));
    QCOMPARE(contents(target), CantileverNetlist.toLatin1());
}

void tst_RunModelExtraction::beamsAreShownBesideTheVolume_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<double>("shift");
    // The shift is cell size · (cells along x + 10): (30 + 10) · 1 = 40, (30 + 10) · 0.5 = 20 and
    // (100 + 10) · 1 = 110.
    QTest::newRow("30 cells of 1") << cantileverVolume() << 40.0;
    QTest::newRow("30 cells of 0.5") << cantileverVolume(4, 0.5f) << 20.0;
    // A solid block fills x = 0 to 9, and from it a beam 4 cells wide in y and 2 high in z runs to
    // the far end at x = 99.
    QTest::newRow("100 cells of 1") << makeCellVolume(100, 10, 10, [](int x, int y, int z) {
        return x < 10 ? 1 : (y >= 3 && y < 7 && z >= 4 && z < 6) ? 4 : 0;
    }) << 110.0;
}

void tst_RunModelExtraction::beamsAreShownBesideTheVolume()
{
    QFETCH(VolumePtr, volume);
    QFETCH(double, shift);
    QVERIFY(start(volume));
    // The steps are called on the operation itself, since the dialog disables a button after its
    // step and could not ask for a repeat.
    const auto op = operation();
    op->runStepOne();
    op->runStepOne();   // once only
    QCOMPARE(int(objects().size()), 2);
    op->runStepTwo();
    // A repeated step 2 must not add another preview either: the volume and one preview from each
    // step make three objects.
    op->runStepTwo();
    QCOMPARE(int(objects().size()), 3);
    QVERIFY(op->getPreviewTwo());
    QCOMPARE(op->getPreviewTwo()->getOffset().x, shift);
    QCOMPARE(op->getPreviewTwo()->getOffset().y, 0.0);
    // The envelopes stay where the volume was, as they replace it on screen; just the beams are
    // moved aside, along x.
    QCOMPARE(op->getPreviewOne()->getOffset().x, 0.0);
}

// Creates the full application object with widget support, which the main window and its dialogs
// need.
QTEST_MAIN(tst_RunModelExtraction)
#include "tst_runmodelextraction.moc"
