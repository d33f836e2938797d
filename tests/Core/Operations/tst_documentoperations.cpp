/*
 * Triggers the menu actions of a real main window and compares the files, window titles, document
 * names and console lines they leave behind. An answer for the dialog is queued before the action
 * is triggered, and the record it fills is read afterwards. Each test starts with one window whose
 * unnamed document holds one small volume, and with an empty folder. An empty answer stands for a
 * cancelled dialog. Opening creates further main windows, which the tests find among the top-level
 * widgets and cleanup() deletes.
 */
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/Console/consolemodel.h"
#include "UI/mainwindow.h"
#include "shellfixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <memory>

// Save, Save As and Open through the File menu of a main window, with the
// file dialogs answered by the test; HOME is a fresh folder for each run.
class tst_DocumentOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveAsksForANewDocument();
    void saveWritesWithoutAskingOnceNamed();
    void cancelledSaveDialog();
    void saveAsAlwaysAsks();
    void chosenNameGetsTheSuffix_data();
    void chosenNameGetsTheSuffix();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void openMakesANewWindow();
    void openingTwiceGivesTwoCopies();
    void cancelledOpenMakesNoWindow();
    void unreadableFileIsReported_data();
    void unreadableFileIsReported();

private:
    // findChild() gives null for a name it does not find, and the callers trigger the result
    // unchecked, so the name must match the object name of the action exactly.
    QAction *action(Ui::MainWindow *w, const char *name) const { return w->findChild<QAction *>(name); }
    Core::OperationContext &context(Ui::MainWindow *w) { return w->getPresenter().getOperationContext(); }
    static boost::shared_ptr<Model::Automaton::TotalVolume> volume(unsigned size, int material);
    // The main windows that exist besides the test's own.
    QList<Ui::MainWindow *> otherWindows() const;
    static QByteArray checksum(const QString &fileName);
    static QString home() { return QDir::homePath(); }
    // A fresh folder under home for the files of one test.
    QString folder() const { return files->path(); }

    // The pointer becomes null by itself if the window is destroyed early, and deleting null in
    // cleanup() then does nothing.
    QPointer<Ui::MainWindow> window;
    std::unique_ptr<QTemporaryDir> files;
};

void tst_DocumentOperations::init()
{
    // The X's are replaced by random characters, so no test meets the files of another. The folder
    // lies below home but is not home itself, which lets the tests tell the two apart as starting
    // folders of a dialog.
    files.reset(new QTemporaryDir(home() + "/files-XXXXXX"));
    QVERIFY(files->isValid());
    window = new Ui::MainWindow(nullptr);
    // One object from the start gives the save tests something to find in the file, and lets the
    // open tests notice if the user's own document gains or loses an object.
    context(window).getDocument().addObject(volume(4, 1));
}

void tst_DocumentOperations::cleanup()
{
    // An answer may still be queued, as in saveWritesWithoutAskingOnceNamed(), where no dialog is
    // expected. Left in place it would be given to the first dialog of the next test.
    cancelPendingAnswers();
    // The list is a copy, so deleting windows does not disturb the loop. This has to come before
    // the test's own window is deleted, because otherWindows() leaves that one out by comparing
    // with the pointer.
    for (Ui::MainWindow *other : otherWindows())
        delete other;
    delete window.data();
    // Destroying the QTemporaryDir removes the folder with its content, after the windows that
    // used its files are gone.
    files.reset();
}

boost::shared_ptr<Model::Automaton::TotalVolume> tst_DocumentOperations::volume(unsigned size, int material)
{
    // The vector holds one id for each cell: size 4 gives 64 ids, all of the same material.
    return Model::Automaton::TotalVolume::create(size, size, size, 1.0f, 1.0f, 1.0f, Util::Vector3D(1, 2, 3),
                                                  std::vector<int>(size * size * size, material));
}

QList<Ui::MainWindow *> tst_DocumentOperations::otherWindows() const
{
    QList<Ui::MainWindow *> windows;
    // topLevelWidgets() also returns hidden windows and in no particular order, so callers may
    // rely on the number of windows but not on their sequence.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<Ui::MainWindow *>(widget);
        if (main && main != window.data())
            windows << main;
    }
    return windows;
}

QByteArray tst_DocumentOperations::checksum(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives an empty array, while an existing empty file still gives
    // a 20-byte hash. Two empty results therefore mean that there was no readable file either
    // time.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

void tst_DocumentOperations::saveAsksForANewDocument()
{
    const QString target = folder() + "/first.kvl";
    FileDialogSeen seen;
    answerNextFileDialog(&seen, target);
    // The document has no file name yet, which is what makes Save ask for one.
    action(window, "actionSave")->trigger();

    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QString("Choose location"));
    QCOMPARE(seen.directory, home());
    QCOMPARE(seen.filter, QString("Kelvane file (*.kvl)"));

    QVERIFY(QFile::exists(target));
    QCOMPARE(context(window).getDocument().getFileName(), target);
    QCOMPARE(window->windowTitle(), "Kelvane  " + target);
    QVERIFY(!context(window).getCurrentOperation());
    // Not an object operation: nothing to undo.
    QVERIFY(!action(window, "actionUndo")->isEnabled());

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Looks into the file itself, since its mere existence would not show that the volume was
    // written.
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<Document>"));
    QVERIFY(text.contains("object-type=\"1\""));
}

void tst_DocumentOperations::saveWritesWithoutAskingOnceNamed()
{
    const QString target = folder() + "/named.kvl";
    // Saving through the static function also gives the document its name; without that the Save
    // below would open a dialog.
    QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(target, context(window)));
    const QByteArray before = checksum(target);

    // A second volume changes the content, so an unchanged checksum would mean that Save had not
    // rewritten the file.
    context(window).getDocument().addObject(volume(3, 2));
    FileDialogSeen seen;
    // No dialog is expected. If one appears all the same, it is cancelled and seen.shown reports
    // it, instead of the test waiting for a user.
    answerNextFileDialog(&seen, QString());
    action(window, "actionSave")->trigger();

    QVERIFY(!seen.shown);
    QVERIFY(checksum(target) != before);
    QCOMPARE(window->windowTitle(), "Kelvane  " + target);
}

void tst_DocumentOperations::cancelledSaveDialog()
{
    // A known title is set first, so that the comparison after the cancel shows that the title was
    // left alone.
    window->setWindowTitle("Kelvane");
    FileDialogSeen seen;
    answerNextFileDialog(&seen, QString());
    action(window, "actionSave")->trigger();

    QVERIFY(seen.shown);
    QCOMPARE(context(window).getDocument().getFileName(), QString());
    QCOMPARE(window->windowTitle(), QString("Kelvane"));
    QVERIFY(!context(window).getCurrentOperation());
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
}

void tst_DocumentOperations::saveAsAlwaysAsks()
{
    const QString first = folder() + "/a.kvl";
    const QString second = folder() + "/b.kvl";
    QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(first, context(window)));

    FileDialogSeen seen;
    answerNextFileDialog(&seen, second);
    action(window, "actionSave_as")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QString("Choose location"));
    // The dialog starts at home although the document already has a file in another folder.
    QCOMPARE(seen.directory, home());
    QVERIFY(QFile::exists(second));
    QCOMPARE(context(window).getDocument().getFileName(), second);
    QCOMPARE(window->windowTitle(), "Kelvane  " + second);

    // Cancelled: the document keeps its name and nothing else is written.
    FileDialogSeen again;
    answerNextFileDialog(&again, QString());
    action(window, "actionSave_as")->trigger();
    QVERIFY(again.shown);
    QCOMPARE(context(window).getDocument().getFileName(), second);
    QVERIFY(!context(window).getCurrentOperation());
}

void tst_DocumentOperations::chosenNameGetsTheSuffix_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("save as, no suffix") << "actionSave_as" << "wafer2" << "wafer2.kvl";
    QTest::newRow("save, no suffix") << "actionSave" << "wafer2" << "wafer2.kvl";
    QTest::newRow("suffix given") << "actionSave_as" << "wafer2.kvl" << "wafer2.kvl";
    // Only a name without any suffix is extended: "wafer2" becomes "wafer2.kvl", but "wafer.v2"
    // already ends in one and does not become "wafer.v2.kvl".
    QTest::newRow("other suffix kept") << "actionSave_as" << "wafer.v2" << "wafer.v2";
}

void tst_DocumentOperations::chosenNameGetsTheSuffix()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    FileDialogSeen seen;
    answerNextFileDialog(&seen, folder() + "/" + typed);
    // The fetched string named action hides the member function, hence this->. The pointer from
    // qPrintable() lives until the end of the full expression, which is long enough for the
    // lookup.
    this->action(window, qPrintable(action))->trigger();
    QVERIFY(seen.shown);
    // The list must hold exactly one name, so a stray file under the name as typed would fail here
    // too.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(context(window).getDocument().getFileName(), folder() + "/" + written);
    QCOMPARE(window->windowTitle(), "Kelvane  " + folder() + "/" + written);
}

void tst_DocumentOperations::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("relativeName");
    QTest::addColumn<bool>("fileTooLarge");
    QTest::newRow("folder missing") << "missing/folder/doc.kvl" << false;
    QTest::newRow("write fails after the start") << "full.kvl" << true;
}

void tst_DocumentOperations::failedSaveKeepsEverything()
{
    QFETCH(QString, relativeName);
    QFETCH(bool, fileTooLarge);
    const QString target = folder() + "/" + relativeName;

    // An older, good version of the file, when its folder exists.
    QByteArray before;
    if (fileTooLarge) {
        // A separate, empty context writes the older version, so the document under test is not
        // given the name or marked by this save.
        Core::OperationContext other;
        QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(target, other));
        before = checksum(target);
        // The row relies on these 40 x 40 x 40 = 64000 cells making the file longer than the 4096
        // bytes allowed below.
        context(window).getDocument().addObject(volume(40, 2));
    }
    // With a name set, Save writes at once. No dialog answer is queued in this test, so a dialog
    // would have nobody to close it.
    context(window).getDocument().setFileName(target);
    window->setWindowTitle("Kelvane  old title");

    // A file size limit stands in for a full disk: every write beyond it fails.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Once it is ignored, the
    // write returns an error instead, which is the case to be tested. It has to be ignored before
    // the limit is lowered.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    if (fileTooLarge) {
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    action(window, "actionSave")->trigger();
    // The limit holds for the whole process, the test log included, and a failing check returns
    // from the function at once. Both are therefore restored before the first check, the limit
    // ahead of the signal handler.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // In the row with the missing folder both sides are empty arrays, which shows that no file has
    // come into being.
    QCOMPARE(checksum(target), before);
    // One file means that the older version is there without a partial or temporary one beside it.
    // A folder that does not exist lists nothing, which gives the 0.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files).size(), fileTooLarge ? 1 : 0);
    QCOMPARE(context(window).getDocument().getFileName(), target);
    QCOMPARE(window->windowTitle(), QString("Kelvane  old title"));
    QVERIFY(!context(window).getCurrentOperation());
    QCOMPARE(QString::fromStdString(context(window).getConsoleModel().getLastMessage()),
             "Save document: Could not write " + target);
    QVERIFY(window->getPresenter().getConsole().logText().endsWith("Save document: Could not write " + target));
}

void tst_DocumentOperations::openMakesANewWindow()
{
    const QString target = folder() + "/open.kvl";
    QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(target, context(window)));
    // Name and title are cleared again after the save, so the checks on the first window further
    // down would notice if the open had written to it.
    context(window).getDocument().setFileName("");
    window->setWindowTitle("Kelvane");

    FileDialogSeen seen;
    answerNextFileDialog(&seen, target);
    action(window, "actionOpen")->trigger();

    QVERIFY(seen.shown);
    QCOMPARE(seen.caption, QString("Choose file"));
    QCOMPARE(seen.filter, QString("Kelvane file (*.kvl)"));

    const QList<Ui::MainWindow *> opened = otherWindows();
    QCOMPARE(opened.size(), 1);
    Ui::MainWindow *second = opened.first();
    QVERIFY(second->isVisible());
    QVERIFY(second->windowState() & Qt::WindowMaximized);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QVERIFY(second->getPresenter().getConsole().isVisible());
    QCOMPARE(second->windowTitle(), "Kelvane  " + target);
    QCOMPARE(context(second).getDocument().getFileName(), target);
    QCOMPARE(context(second).getDocument().getObjects().size(), size_t(1));
    // Each window needs undo and redo files of its own; with shared names one window would
    // overwrite the steps of the other.
    QVERIFY(context(second).getArchiverRegistry().undoFileName() != context(window).getArchiverRegistry().undoFileName());
    QVERIFY(context(second).getArchiverRegistry().redoFileName() != context(window).getArchiverRegistry().redoFileName());

    // The first window is as it was.
    QCOMPARE(window->windowTitle(), QString("Kelvane"));
    QCOMPARE(context(window).getDocument().getFileName(), QString());
    QVERIFY(!context(window).getCurrentOperation());

    // The next open dialog starts at the file opened last.
    QCOMPARE(Core::Operations::OpenDocumentOperation::getLastOpenedPath(), target);
    FileDialogSeen next;
    answerNextFileDialog(&next, QString());
    action(window, "actionOpen")->trigger();
    QVERIFY(next.shown);
    QCOMPARE(next.selected, target);
    // The second dialog was cancelled, so the window from the first open is still the only extra
    // one.
    QCOMPARE(otherWindows().size(), 1);

    // The save dialogs start at home all the same.
    FileDialogSeen save;
    answerNextFileDialog(&save, QString());
    action(window, "actionSave_as")->trigger();
    QCOMPARE(save.directory, home());
}

void tst_DocumentOperations::openingTwiceGivesTwoCopies()
{
    const QString target = folder() + "/twice.kvl";
    QVERIFY(Core::Operations::SaveDocumentOperation::saveDocumentFile(target, context(window)));
    for (int i = 0; i < 2; ++i) {
        FileDialogSeen seen;
        answerNextFileDialog(&seen, target);
        action(window, "actionOpen")->trigger();
        QVERIFY(seen.shown);
    }
    const QList<Ui::MainWindow *> opened = otherWindows();
    QCOMPARE(opened.size(), 2);
    // auto without a reference copies the list of objects, so both lists stay as they are whatever
    // the windows do later.
    const auto first = context(opened.at(0)).getDocument().getObjects();
    const auto second = context(opened.at(1)).getDocument().getObjects();
    QCOMPARE(first.size(), size_t(1));
    QCOMPARE(second.size(), size_t(1));
    // Both windows read the same file, so equal ids would mean that an id came from the file or
    // that the windows shared an object.
    QVERIFY(first.front()->getId() != second.front()->getId());
}

void tst_DocumentOperations::cancelledOpenMakesNoWindow()
{
    FileDialogSeen seen;
    answerNextFileDialog(&seen, QString());
    action(window, "actionOpen")->trigger();
    QVERIFY(seen.shown);
    QVERIFY(otherWindows().isEmpty());
    QVERIFY(!context(window).getCurrentOperation());
}

void tst_DocumentOperations::unreadableFileIsReported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("goneBeforeRead");
    QTest::addColumn<QString>("reason");
    QTest::newRow("foreign root") << QByteArray("<?xml version=\"1.0\"?><Foo/>") << false
                                  << "It does not begin with a \"Document\" element.";
    QTest::newRow("no header") << QByteArray("<?xml version=\"1.0\"?><Document><Material/></Document>") << false
                               << "Its \"Document\" does not begin with a \"Header\".";
    // The text breaks off inside a tag after 82 characters: 21 for the declaration, 10 for
    // Document, 21 for Header and 30 for the start of Object. The reason therefore names column
    // 82, and any change to the text has to change that number.
    QTest::newRow("truncated document")
        << QByteArray("<?xml version=\"1.0\"?><Document><Header version=\"1\"/><Object object-type=\"1\" size-x")
        << false << "Premature end of document at line 1, column 82.";
    QTest::newRow("object refused")
        << QByteArray("<?xml version=\"1.0\"?><Document><Header version=\"1\"/><Object object-type=\"1\" size-x=\"1\" "
                      "size-y=\"1\" size-z=\"1\" cellsize-x=\"0\"><State>1 </State><Position/></Object></Document>")
        << false << "There was an error loading a cell volume: its cell sizes must be finite and positive.";
    // The box is 1 x 1 x 3 cells but the state lists two ids, 77 and 1. The reason expected is the
    // error about the count, not the warning that comes before it.
    QTest::newRow("object refused after a warning")
        << QByteArray("<?xml version=\"1.0\"?><Document><Header version=\"1\"/><Object object-type=\"1\" size-x=\"1\" "
                      "size-y=\"1\" size-z=\"3\"><State>77 1 </State><Position/></Object></Document>")
        << false << "There was an error loading a cell volume: its state holds 2 material ids for 3 cells.";
    // The document is well formed, so the vanished file is the only cause for the failure.
    QTest::newRow("cannot be opened")
        << QByteArray("<?xml version=\"1.0\"?><Document><Header version=\"1\"/></Document>") << true
        << "No such file or directory.";
}

void tst_DocumentOperations::unreadableFileIsReported()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, goneBeforeRead);
    QFETCH(QString, reason);

    const QString target = folder() + "/bad.kvl";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QByteArray before = checksum(target);

    // Choose the file in the dialog (and let it vanish, for the last row),
    // then answer the message box that follows.
    FileDialogSeen chosen;
    MessageSeen box;
    // The lambda refers to locals of this function, so it must have run before the test returns.
    // It queues the message box answer after removing the file, which keeps the two steps in the
    // order the user would see.
    answerNextFileDialog(&chosen, target, [&]() {
        if (goneBeforeRead)
            QFile::remove(target);
        answerNextMessageBox(&box);
    });
    const QString title = window->windowTitle();
    action(window, "actionOpen")->trigger();

    QVERIFY(chosen.shown);
    QCOMPARE(box.title, QString("Error reading from file"));
    // No window is left for the file: the user's window, with its console
    // alone, is the only one.
    QVERIFY(otherWindows().isEmpty());
    QStringList windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Ui::MainWindow *>(widget) || qobject_cast<Ui::Console::CommandConsole *>(widget))
            windows << widget->windowTitle();
    }
    // One main window and one console. The console is a top-level widget of its own, so a console
    // left over from the failed open would be counted even if its main window were gone.
    QCOMPARE(windows.size(), 2);
    const QStringList temps = QDir::current().entryList({"undo*.temp", "redo*.temp"});
    // One undo and one redo file, for the remaining window. The count covers the current folder,
    // so such files left there by anything else would also make it fail.
    QCOMPARE(temps.size(), 2);
    // The box names the reason that the console of the window the open ran in shows.
    const QString consoleLine = "Open document: Could not read " + target + ": ";
    const QString log = window->getPresenter().getConsole().logText();
    QVERIFY2(box.text.startsWith("The file " + target + " could not be read as a Kelvane document."), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(reason), qPrintable(box.text));
    QVERIFY2(log.contains(consoleLine), qPrintable(log));
    // The reason must be the last thing in the log, so no later message may follow it.
    QVERIFY(log.trimmed().endsWith(reason));
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(context(window).getDocument().getFileName(), QString());
    QCOMPARE(context(window).getDocument().getObjects().size(), size_t(1));
    QVERIFY(!context(window).getCurrentOperation());
    // In the last row the test itself removed the file, so there is nothing to compare.
    if (!goneBeforeRead)
        QCOMPARE(checksum(target), before);
}

// The windows and dialogs need a QApplication, which this macro creates; the guiless variant
// provides only a QCoreApplication.
QTEST_MAIN(tst_DocumentOperations)
#include "tst_documentoperations.moc"
