// test: needs-display
#include "Core/operationcontext.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processtype.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Console/commandconsole.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"

#include "cellvolumes.h"
#include "changedpixels.h"
#include "dialogdriver.h"
#include "roadwindow.h"
#include "shellfixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <boost/pointer_cast.hpp>

#include <functional>
#include <memory>

using Ui::RunProcessesDialog;

namespace {

// Answers the next modal dialog other than the batch dialog, once, then OK.
class OptionDialogAnswer
{
public:
    // Polls every 5 ms because a modal dialog blocks the code that opened it: the timer still
    // fires in the dialog's own event loop and can answer from there. Pass the batch dialog as
    // except, since it is itself the active modal widget until an option dialog opens over it. The
    // lambda keeps this, so the object has to stay in place until the answer is given.
    OptionDialogAnswer(QWidget *except, std::function<void(QDialog *)> answer)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, except, answer]() {
            QDialog *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == except || !dialog->isVisible() || answered)
                return;
            // Set before answer runs, because filling in the dialog may process events and let the
            // timer fire again while the same dialog is still active.
            answered = true;
            title = dialog->windowTitle();
            answer(dialog);
            clickOk(dialog);
        });
        timer.start();
    }

    // Read by the callers after the click or menu action returns; false then means that no option
    // dialog came up.
    bool answered = false;
    QString title;

private:
    QTimer timer;
};

// One step of the road: its kind in the batch dialog, its menu action, and
// what the user enters into its option dialog, the same on both roads.
struct RoadStep
{
    // Has to equal the combo box entry exactly, since it is looked up there with findText.
    QString kind;
    // Null for a step without a menu action; the run through the menus passes over it.
    const char *action;
    // Called while the option dialog is open, before OK is clicked.
    std::function<void(QDialog *)> answer;
};

// A hand edit of one step in a saved list: the parameter's new data, and why
// the run then skips the step.
struct Spoil
{
    QString parameter;
    // Plain text; spoiled() escapes it for the attribute it goes into.
    QString data;
    // The end of the step's line in the message box, after its number and name, compared word for
    // word.
    QString reason;
};

// The list's text with the data of each step's spoiled parameter replaced.
QString spoiled(const QString &list, const QList<Spoil> &spoils)
{
    // Each step starts with this tag, so block 0 is what comes before the first step and step k is
    // in block k + 1: the first spoil edits blocks[1]. The join at the end puts the same separator
    // back.
    QStringList blocks = list.split("<Process-Data ");
    for (int k = 0; k < spoils.size() && k + 1 < blocks.size(); ++k) {
        // Group 1 holds everything up to the opening quote of the data; the old data and its
        // closing quote lie outside the group and are replaced. The quotes around the name keep
        // MaterialId from matching DopedMaterialId.
        const QRegularExpression data("(parameter-name=\"" + QRegularExpression::escape(spoils[k].parameter) +
                                      "\" parameter-type=\"[^\"]*\" parameter-data=\")[^\"]*\"");
        QString &block = blocks[k + 1];
        // A parameter that is not in the block fails the test here, rather than leaving a step
        // valid that is expected to be skipped. qFail does not leave the function, so the other
        // steps are still edited.
        if (!block.contains(data))
            QTest::qFail(qPrintable("no parameter " + spoils[k].parameter), __FILE__, __LINE__);
        // The data may begin with a digit: for 77 the replacement starts with \177. Qt takes that
        // as group 1 followed by 77, because the pattern has one group and so no group 17.
        block.replace(data, "\\1" + spoils[k].data.toHtmlEscaped() + "\"");
    }
    return blocks.join("<Process-Data ");
}

// Flattens the tree to one string, so that two lists can be compared in one step and a difference
// shows as text. Parameter rows are indented; the last part of buildSaveLoadRunCompare relies on
// that to pick out the step rows, which start with a digit.
QString treeText(QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *step = tree->topLevelItem(i);
        rows << step->text(0) + " " + step->text(1);
        for (int k = 0; k < step->childCount(); ++k)
            rows << "    " + step->child(k)->text(2) + " = " + step->child(k)->text(3);
    }
    return rows.join('\n');
}

} // namespace

// The batch run as a user takes it: a list of steps built in the dialog from
// their option dialogs, saved, loaded in a new window and run there with the
// progress bar; the document it leaves equals the one the same steps give
// through the menus. A hand-edited list with bad values then changes nothing.
class tst_BatchRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void buildSaveLoadRunCompare();
    void viewPaintsDuringARunWithWetEtches();

private:
    // The window is entered in windows, so cleanup() deletes it even when a test stops halfway.
    Ui::MainWindow *newWindow();
    // Batch Run from the menu; typed N when nothing is selected. The driver
    // works the dialog and closes it.
    void batchRun(Ui::MainWindow *window, bool withVolume, const std::function<void(RunProcessesDialog *)> &work);
    // Needs volumePixel for a step that asks for a volume first, so the substrate has to be made
    // and found before such a step.
    void runByHand(Ui::MainWindow *window, const RoadStep &step);
    // Run pressed; waits for the end and returns the message boxes shown.
    QStringList runList(RunProcessesDialog *dialog);
    QByteArray saveDocument(Ui::MainWindow *window, const QString &file);
    void findVolumePixel(Ui::MainWindow *window, const QImage &before);

    // Made in initTestCase and shared by both tests; QTemporaryDir removes the directory with its
    // contents when it is destroyed.
    std::unique_ptr<QTemporaryDir> files;
    // QPointer, because a closed window may already be gone when cleanup() comes to it.
    QList<QPointer<Ui::MainWindow>> windows;
    QList<RoadStep> road;
    // Of each step of the road, in order.
    QList<Spoil> spoils;
    // Material ids that must each still fill at least one cell after the last step; 11 is the one
    // resistIn looks for.
    QList<int> materialsOfTheRoad{1, 3, 4, 5, 7, 11, 14};
    // Where the tests click to select the volume, in pixels of the view; set by findVolumePixel.
    QPoint volumePixel;
};

// Prepares the mask file and the two parallel lists, road and spoils, that the long test walks by
// index.
void tst_BatchRoad::initTestCase()
{
    files.reset(new QTemporaryDir(QDir::homePath() + "/batchroad-XXXXXX"));
    // The top mask: black, which keeps the resist, around a white square.
    QImage mask(40, 40, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the whole mask is filled before the white area is
    // drawn.
    mask.fill(Qt::black);
    QPainter painter(&mask);
    // Covers x 10 to 29 and y 14 to 25. This lies symmetrically in the 40 x 40 mask, so mirroring
    // the mask would not change the outcome. The resist checks use (20, 20) inside it and (2, 2)
    // outside.
    painter.fillRect(10, 14, 20, 12, Qt::white);
    painter.end();
    const QString maskFile = files->filePath("mask.png");
    QVERIFY(mask.save(maskFile));
    const QString image = files->filePath("view.png");

    // The order matters, since later steps work on what earlier ones leave: the resist is spun on
    // before the lithography picks it, and copper is deposited before it is etched and plated on.
    // The lambdas hold the file names by value because they outlive this function's locals.
    road = {
        {"Create Substrate", "actionCreate_Substrate",
         [](QDialog *d) {
             type(d, "sbxTotalWidth", "40");
             type(d, "sbxTotalLength", "40");
             type(d, "sbxTotalHeight", "30");
             type(d, "sbxSubsHeight", "14");
         }},
        {"Si Wet Etching", "actionBCA_Wet_Etching", [](QDialog *d) { type(d, "dbxEtchDepth", "1"); }},
        {"Doping", "actionDoping",
         [](QDialog *d) {
             choose(d, "cbxDopedMaterial", "N-doped Si (100)");
             type(d, "dblDopingDepth", "2");
         }},
        {"Thermal Oxidation", "actionSi_Oxidation",
         [](QDialog *d) {
             d->findChild<QRadioButton *>("radOxidationTime")->setChecked(true);
             type(d, "sbxMicronConversion", "10");
             type(d, "sbxOxidationTime", "2");
         }},
        {"Spin Coating", "actionSpin_Coating",
         [](QDialog *d) {
             choose(d, "cbxMaterial", "Photoresist +");
             type(d, "sbxDepositionHeight", "20");
         }},
        {"Photolithography", "actionPhotolithography",
         [maskFile](QDialog *d) {
             choose(d, "cbxFilm", "Photoresist +");
             d->findChild<QLineEdit *>("lieTopMask")->setText(maskFile);
             QTest::mouseClick(d->findChild<QPushButton *>("btnApplyTopMask"), Qt::LeftButton);
         }},
        {"Simple RIE", "actionSimple_RIE",
         [](QDialog *d) {
             choose(d, "cbxFilm", "Thermal Si02");
             type(d, "sbxEtchDepth", "3");
             // Both boxes are set, so the etch comes from the top alone whatever state the dialog
             // opens in.
             d->findChild<QCheckBox *>("chkEtchFromTop")->setChecked(true);
             d->findChild<QCheckBox *>("chkEtchFromBottom")->setChecked(false);
         }},
        {"Ion Implantation", "actionIon_Implantation",
         [](QDialog *d) {
             choose(d, "cbxDopedMaterial", "P-doped Si (100)");
             type(d, "dblImplantationDepth", "1");
             type(d, "dblAnnealingDistance", "1");
         }},
        {"CVD", "actionCVD",
         [](QDialog *d) {
             choose(d, "cbxFilm", "Thermal Si02");
             type(d, "dblFilmThickness", "2");
         }},
        {"Planarization", "actionPlanarization",
         [](QDialog *d) {
             type(d, "sbxMaximumHeight", "17");
             type(d, "sbxMinimumHeight", "0");
         }},
        {"Moore Deposition", "actionMoore_Deposition",
         [](QDialog *d) {
             choose(d, "cbxFilm", "Cu (bulk)");
             type(d, "sbxDimension", "3");
         }},
        {"Moore Etching", "actionMoore_Etching",
         [](QDialog *d) {
             choose(d, "cbxFilm", "Cu (bulk)");
             type(d, "sbxDimension", "1");
         }},
        {"Electroplating", "actionElectrodeposition",
         [](QDialog *d) {
             choose(d, "cbxConductingFilm", "Cu (bulk)");
             choose(d, "cbxFilm", "Ni (bulk)");
             type(d, "dblFilmThickness", "1.5");
         }},
        {"PVD", "actionPVD",
         [](QDialog *d) {
             choose(d, "cbxMaterials", "Al (bulk)");
             type(d, "dbxFilmThickness", "2");
             type(d, "dbxHVRatio", "0.5");
             d->findChild<QRadioButton *>("radDepositOnTopAndBottom")->setChecked(true);
         }},
        {"Isotropic Etching", "actionIsotropic_Film_Etching",
         [](QDialog *d) {
             choose(d, "cbxFilm", "Al (bulk)");
             type(d, "dblEtchDepth", "1");
         }},
        {"Save Image", nullptr, [image](QDialog *d) { chooseFile(qobject_cast<QFileDialog *>(d), image); }},
    };
    // Shared by the eight steps that are spoiled through their material id.
    const Spoil unknownMaterial{"MaterialId", "77", "material id 77 is not defined"};
    // Entry k belongs to road[k], so a step added to the road needs its spoil at the same place.
    // Some reasons depend on values the road enters: Minimum Height may go up to 17 because the
    // planarization types 17 as its maximum, and Top Mask needs 40 x 40 cells because the
    // substrate is that wide and long.
    spoils = {
        unknownMaterial,
        {"Depth", "-3", "\"Depth\" is -3, outside 0 to 1e+09"},
        {"DopedMaterialId", "0", "\"DopedMaterialId\" is 0, outside 1 to 4294967295"},
        {"Oxidation Temperature", "5000", "\"Oxidation Temperature\" is 5000, outside 1 to 2000"},
        unknownMaterial,
        {"Top Mask", "0101", "\"Top Mask\" holds 4 cells, not 40 x 40"},
        unknownMaterial,
        {"Implantation Depth", "-2", "\"Implantation Depth\" is -2, outside 0 to 1e+09"},
        unknownMaterial,
        {"Minimum Height", "25", "\"Minimum Height\" is 25, outside 0 to 17"},
        unknownMaterial,
        unknownMaterial,
        {"Film Thickness", "-1", "\"Film Thickness\" is -1, outside 0 to 1e+09"},
        unknownMaterial,
        unknownMaterial,
        {"Filename", files->filePath("notes.txt"),
         "\"" + files->filePath("notes.txt") + "\" is not an image file Kelvane can write"},
    };
    // Guards the indexing of spoils by road position and makes sure that no step is left without a
    // bad value.
    QCOMPARE(spoils.size(), road.size());
}

// Runs after each test, failed ones included. Answers still waiting are dropped first, so that
// they cannot meet a dialog of the next test; deleting the null pointer of a closed window does
// nothing.
void tst_BatchRoad::cleanup()
{
    cancelPendingAnswers();
    for (const auto &window : windows)
        delete window.data();
    windows.clear();
}

Ui::MainWindow *tst_BatchRoad::newWindow()
{
    Ui::MainWindow *window = new Ui::MainWindow(nullptr);
    windows << window;
    window->resize(800, 600);
    window->show();
    window->activateWindow();
    // Not being active is just a warning here; the places that send keys to the window check for
    // it themselves.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the window did not become active");
    return window;
}

// The menu action, or Return in the console, opens the dialog; the driver then calls work and
// presses Close. A failed check inside work leaves that lambda alone, not the calling test
// function.
void tst_BatchRoad::batchRun(Ui::MainWindow *window, bool withVolume,
                             const std::function<void(RunProcessesDialog *)> &work)
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    DialogDriver<RunProcessesDialog> driver([&](RunProcessesDialog *d) {
        // A further call for the dialog does no work, so the steps are not added or run twice; the
        // count is compared with 1 at the end.
        if (driver.answered > 1)
            return;
        QCOMPARE(d->windowTitle(), QString("Batch Run"));
        work(d);
        QTest::mouseClick(d->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        // If Close had no effect, the dialog is ended by force, so the test fails instead of
        // hanging in it.
        if (d->isVisible()) {
            QTest::qFail("Close did not close the batch dialog", __FILE__, __LINE__);
            d->done(QDialog::Rejected);
        }
    });
    if (withVolume) {
        // Edit > Select, a click on the volume, then Batch Run.
        menuAction(window, "actionSelect")->trigger();
        QVERIFY(context.getSelection().isSelectionMode());
        QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, volumePixel);
        QCOMPARE(int(context.getViewInputState().getSelectedObjects().size()), 1);
        menuAction(window, "actionBatch_Run")->trigger();
        // The last console line shows that the volume selected beforehand was taken and no prompt
        // for one appeared.
        QCOMPARE(window->getPresenter().getConsole().logText().split('\n').last(),
                 QString("Select volumes: Cell volume selected."));
    } else {
        menuAction(window, "actionBatch_Run")->trigger();
        QCOMPARE(window->getPresenter().getConsole().logText().split('\n').last(),
                 QString("Select volumes: Select a cell volume and press Enter/Return. To start without a cell "
                         "volume type N and press Enter/Return."));
        // The user types N into the console.
        QLineEdit *line = window->getPresenter().getConsole().findChild<QLineEdit *>("linCommand");
        line->setFocus();
        QTest::keyClicks(line, "N");
        QTest::keyClick(line, Qt::Key_Return);
    }
    QCOMPARE(driver.answered, 1);
    // The operation has to be finished, or the next menu action would meet one still in progress.
    QVERIFY(!context.getCurrentOperation());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Actions come in two sorts, told apart by whether the option dialog was answered by the time
// trigger() returns. If it was not, the action is waiting for a volume: click it, press Return,
// and the dialog follows.
void tst_BatchRoad::runByHand(Ui::MainWindow *window, const RoadStep &step)
{
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    OptionDialogAnswer answer(nullptr, step.answer);
    menuAction(window, step.action)->trigger();
    if (!answer.answered) {
        QVERIFY(context.getSelection().isSelectionMode());
        QTest::mouseClick(window->getView(), Qt::LeftButton, Qt::NoModifier, volumePixel);
        QCOMPARE(int(context.getViewInputState().getSelectedObjects().size()), 1);
        // The user's Return reaches the window's shortcut, not a widget.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Return);
    }
    QVERIFY2(answer.answered, step.action);
    QVERIFY(!context.getCurrentOperation());
}

// A message box would hold up the run until someone closed it, so the driver notes its text and
// accepts it. An empty result means that no box was shown, which the callers take as a run without
// skipped steps.
QStringList tst_BatchRoad::runList(RunProcessesDialog *dialog)
{
    QStringList boxes;
    DialogDriver<QMessageBox> answer([&](QMessageBox *box) {
        boxes << box->windowTitle() + ": " + box->text();
        box->accept();
    });
    QProgressBar *bar = dialog->findChild<QProgressBar *>("progressBar");
    // Read before Run is pressed, as the number the bar has to count up to.
    const int steps = dialog->getProcessList().size();
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnRun"), Qt::LeftButton);
    if (!bar->isEnabled() || bar->maximum() != steps)
        QTest::qFail("the progress bar does not count the steps", __FILE__, __LINE__);
    // The timer's last tick ends the run.
    if (!QTest::qWaitFor([&]() { return !dialog->isRunning() && bar->value() == steps; }, 60000))
        QTest::qFail("the run did not end with a full bar", __FILE__, __LINE__);
    // Keeps the event loop going a little longer, so that a message box shown after the last step
    // is still caught.
    QTest::qWait(700);
    return boxes;
}

// Returns the bytes of the saved file, or an empty array if the window did not become active again
// or the file cannot be read.
QByteArray tst_BatchRoad::saveDocument(Ui::MainWindow *window, const QString &file)
{
    FileDialogSeen seen;
    // The first save asks for a name, so an answer is prepared. When the file is already there,
    // the document has been saved to it and no dialog is expected; the last check of the long test
    // depends on this.
    if (!QFile::exists(file))
        answerNextFileDialog(&seen, file);
    menuAction(window, "actionSave")->trigger();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return QByteArray();
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly))
        return QByteArray();
    return saved.readAll();
}

// The frame before has to come from the same window while its document was empty, so that what
// changed is the drawn volume. The centre of the change is then a point to click on.
void tst_BatchRoad::findVolumePixel(Ui::MainWindow *window, const QImage &before)
{
    const ChangedPixels changed(before, window->getView()->renderFrame(false));
    // More than 1000 changed pixels are asked for, so that a few stray ones are not taken for the
    // volume.
    QVERIFY2(changed.count > 1000, qPrintable(QString::number(changed.count)));
    volumePixel = changed.centre;
}

void tst_BatchRoad::buildSaveLoadRunCompare()
{
    const QString listFile = files->filePath("road.plst");

    // The first window: the list built from the option dialogs and saved.
    Ui::MainWindow *first = newWindow();
    QString builtTree;
    batchRun(first, false, [&](RunProcessesDialog *d) {
        QComboBox *kinds = d->findChild<QComboBox *>("cbxProcess");
        for (const RoadStep &step : road) {
            // An unknown kind gives index -1 and an empty current text, which the next line
            // reports.
            kinds->setCurrentIndex(kinds->findText(step.kind));
            QCOMPARE(kinds->currentText(), step.kind);
            OptionDialogAnswer answer(d, step.answer);
            QTest::mouseClick(d->findChild<QPushButton *>("btnAddProcess"), Qt::LeftButton);
            QVERIFY2(answer.answered, qPrintable(step.kind));
        }
        QCOMPARE(d->getProcessList().size(), road.size());
        // Kept for two later checks: the loaded list must show the same rows, and the names in the
        // skip messages are taken from it.
        builtTree = treeText(d->findChild<QTreeWidget *>("treeWidget"));
        FileDialogSeen seen;
        answerNextFileDialog(&seen, listFile);
        QTest::mouseClick(d->findChild<QPushButton *>("btnSaveList"), Qt::LeftButton);
        QCOMPARE(seen.caption, QString("Process List File"));
    });
    QVERIFY(QFile::exists(listFile));
    // Building and saving a list must not touch the document.
    QVERIFY(first->getPresenter().getDocument().getObjects().empty());
    first->close();
    // Closing has to destroy the window, which may happen later from the event loop; the pointer
    // in the list turns null when it does.
    QTRY_VERIFY(!windows.first());

    // Kelvane again: the list loaded and run on no volume.
    Ui::MainWindow *batch = newWindow();
    Core::OperationContext &batchContext = batch->getPresenter().getOperationContext();
    QStringList boxes;
    batchRun(batch, false, [&](RunProcessesDialog *d) {
        FileDialogSeen seen;
        answerNextFileDialog(&seen, listFile);
        QTest::mouseClick(d->findChild<QPushButton *>("btnLoadList"), Qt::LeftButton);
        // Compares the loaded steps and their parameters with those built, before anything is run.
        QCOMPARE(treeText(d->findChild<QTreeWidget *>("treeWidget")), builtTree);
        boxes = runList(d);
    });
    QCOMPARE(boxes, QStringList());
    QCOMPARE(int(batchContext.getDocument().getObjects().size()), 1);
    const VolumePtr volume =
        boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(batchContext.getDocument().getObjects()[0]);
    QVERIFY(volume);
    QCOMPARE(volume->getSizeX() * volume->getSizeY() * volume->getSizeZ(), 40u * 40u * 30u);
    // Every step left its mark.
    for (int material : materialsOfTheRoad)
        QVERIFY2(countMaterial(volume, material) > 0, qPrintable(QString::number(material)));
    // The positive resist is developed away under the mask's white square only.
    auto resistIn = [&](int x, int y) {
        for (int z = 0; z < 30; ++z)
            if (materialAt(volume, x, y, z) == 11)
                return true;
        return false;
    };
    QVERIFY(!resistIn(20, 20));
    QVERIFY(resistIn(2, 2));
    const QImage shot(files->filePath("view.png"));
    // The road's last step wrote this image, and it has to have the size of the view.
    QCOMPARE(shot.size(), batch->getView()->size());
    const QByteArray batchSaved = saveDocument(batch, files->filePath("batch.kvl"));
    QVERIFY(!batchSaved.isEmpty());

    // The same steps through the menus.
    Ui::MainWindow *hand = newWindow();
    // Taken before the first step, as the empty picture that findVolumePixel compares with.
    const QImage empty = hand->getView()->renderFrame(false);
    for (const RoadStep &step : road) {
        // Save Image has no menu action, and leaving it out does not matter to the comparison of
        // the documents.
        if (!step.action)
            continue;
        runByHand(hand, step);
        // The steps after this one need the pixel, and there is a volume to find from here on.
        if (step.kind == "Create Substrate")
            findVolumePixel(hand, empty);
    }
    const QByteArray handSaved = saveDocument(hand, files->filePath("hand.kvl"));
    // Compared first because a failure prints both sizes; the next line then compares the contents
    // byte by byte.
    QCOMPARE(batchSaved.size(), handSaved.size());
    QVERIFY(batchSaved == handSaved);

    // The list edited by hand, one bad value in every step, run on the
    // volume: each step is skipped and said so, and nothing changes.
    QFile saved(listFile);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = spoiled(QString::fromUtf8(saved.readAll()), spoils);
    saved.close();
    QFile bad(files->filePath("bad.plst"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(text.toUtf8());
    bad.close();
    // Names the last step done by hand. If it reads the same after the bad run, that run put no
    // step of its own on top.
    const QString undoText = menuAction(hand, "actionUndo")->text();
    QCOMPARE(undoText, QString("Undo Isotropic Etching"));
    const size_t objects = hand->getPresenter().getDocument().getObjects().size();
    batchRun(hand, true, [&](RunProcessesDialog *d) {
        FileDialogSeen seen;
        answerNextFileDialog(&seen, bad.fileName());
        QTest::mouseClick(d->findChild<QPushButton *>("btnLoadList"), Qt::LeftButton);
        QCOMPARE(d->getProcessList().size(), road.size());
        boxes = runList(d);
    });
    QStringList skipped;
    // Builds the expected lines from the tree's step rows. For k = 1 the line is #2, then the
    // second step row without its leading number, then the reason about a Depth of -3. Name and
    // reason go through one arg call, so a percent sign in either is not taken for a placeholder.
    for (int k = 0; k < road.size(); ++k)
        skipped << QString("#%1 %2: %3")
                       .arg(k + 1)
                       .arg(builtTree.split('\n').filter(QRegularExpression("^\\d")).at(k).section(' ', 1, -1), spoils[k].reason);
    // Both %1 take the same number, so with 16 steps the text begins with 16 of 16.
    QCOMPARE(boxes, QStringList{QString("Batch Run: %1 of %1 steps were skipped:\n").arg(road.size()) + skipped.join('\n')});
    QCOMPARE(hand->getPresenter().getDocument().getObjects().size(), objects);
    QCOMPARE(menuAction(hand, "actionUndo")->text(), undoText);
    // The spoiled Save Image step named this file, so it must not have been written.
    QVERIFY(!QFile::exists(files->filePath("notes.txt")));
    // Saves to the same file again and expects the bytes from before the bad run.
    QVERIFY(saveDocument(hand, files->filePath("hand.kvl")) == handSaved);
}

// The view keeps painting, atoms shown, while the worker etches, rebuilds
// the lattice after a silicon film and has a frame saved between steps.
void tst_BatchRoad::viewPaintsDuringARunWithWetEtches()
{
    Ui::MainWindow *window = newWindow();
    Core::OperationContext &context = window->getPresenter().getOperationContext();
    // The lower six of the twelve layers are material 1, the others 0.
    VolumePtr volume = makeCellVolume(20, 20, 12, [](int, int, int z) { return z < 6 ? 1 : 0; });
    context.getDocument().addObject(volume);
    QVERIFY(volume->rebuildSiLattice());
    // The lattice was just built, so the flag starts out clear; the check near the end wants it
    // clear again after the run.
    context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(volume->getId()));
    Model::Automaton::TotalVolumePainter &painter = volume->getPainter();
    painter.setRenderSiAtoms(true);
    painter.rebuild();
    Ui::GLWidget *view = window->getView();
    const QImage before = view->renderFrame();

    // Puts a step together from its type and name-value pairs, without going through an option
    // dialog.
    auto kind = [](int type, const QList<QPair<QString, QVariant>> &parameters) {
        Ui::ProcessData step(type);
        for (const auto &p : parameters)
            step.addParameter(p.first, p.second, true);
        return step;
    };
    const QString shot = files->filePath("during.png");
    // The film between the first two etches has the substrate's material id, 1, so the next etch
    // meets added silicon. The image is saved between two etches, while the run is still under
    // way.
    const QList<Ui::ProcessData> list{kind(Ui::SiWetEtching, {{"Depth", 1.0}}),
                                      kind(Ui::CVD, {{"MaterialId", 1u}, {"Thickness", 1.0}}),
                                      kind(Ui::SiWetEtching, {{"Depth", 1.0}}),
                                      kind(Ui::SaveImage, {{"Filename", shot}}),
                                      kind(Ui::SiWetEtching, {{"Depth", 1.0}})};
    const QString listFile = files->filePath("etches.plst");
    QVERIFY(Ui::ProcessListArchiver(list).saveProcessList(listFile));

    // Shown with show() and not run modally, so the loop below can paint while the list runs. As a
    // local it is destroyed before its parent window, which cleanup() deletes later.
    RunProcessesDialog dialog(window, volume, &context);
    dialog.show();
    FileDialogSeen seen;
    answerNextFileDialog(&seen, listFile);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnLoadList"), Qt::LeftButton);
    QCOMPARE(dialog.getProcessList().size(), list.size());
    QStringList boxes;
    DialogDriver<QMessageBox> answer([&](QMessageBox *box) {
        boxes << box->text();
        box->accept();
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnRun"), Qt::LeftButton);
    // Paints as exposes and the dialog's own repaints would, now and then.
    QElapsedTimer clock;
    clock.start();
    // repaint() paints at once, and the wait lets timers and other events through so that the run
    // can go on. After 60 seconds the loop gives up, and the check after it reports the run as
    // unfinished.
    while (dialog.isRunning() && clock.elapsed() < 60000) {
        view->repaint();
        QTest::qWait(20);
    }
    QVERIFY(!dialog.isRunning());
    // The bar may fill slightly after isRunning() turns false, so its value is waited for.
    QTRY_COMPARE(dialog.findChild<QProgressBar *>("progressBar")->value(), list.size());
    QTest::qWait(700);
    QCOMPARE(boxes, QStringList());
    // Painting must not stay suspended after the run, or the view would keep an old picture.
    QVERIFY(!painter.isSuspended());
    QCOMPARE(QImage(shot).size(), view->size());
    QVERIFY(!context.getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())));
    QVERIFY(view->renderFrame() != before);
}

QTEST_MAIN(tst_BatchRoad)
#include "tst_batchroad.moc"
