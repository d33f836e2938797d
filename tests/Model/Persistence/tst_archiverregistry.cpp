/*
 * Checks the registry that owns one undo and one redo file per window: it creates them empty when
 * constructed, appends records to them, remembers where each record starts, and removes them when
 * destroyed. The files are made in the current folder, or in the temp folder when that fails, so
 * several tests change the current folder or what it holds and must put it back for the tests that
 * follow. The record tests compare the remembered offsets with the bytes on disk and read a record
 * back from its offset.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/archiverregistry.h"
#include "Model/Persistence/totalvolumearchiver.h"
#include "Model/Persistence/undorecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

using Model::Automaton::TotalVolume;
using Model::Persistence::ArchiverRegistry;

class TestArchiverRegistry : public QObject
{
    Q_OBJECT

private slots:
    void createsAndRemovesTheTempFiles()
    {
        QString undo, redo;
        {
            // The inner block ends the registry's life while the names, declared outside it,
            // remain for checking that the files are gone.
            ArchiverRegistry registry;
            undo = registry.undoFileName();
            redo = registry.redoFileName();
            QVERIFY(QFileInfo(undo).isAbsolute());
            QCOMPARE(QFileInfo(undo).absolutePath(), QDir::currentPath());
            QVERIFY(QFileInfo(undo).fileName().startsWith("undo"));
            QVERIFY(QFileInfo(redo).fileName().startsWith("redo"));
            QVERIFY(undo.endsWith(".temp") && redo.endsWith(".temp"));
            // Both names carry the same number.
            QCOMPARE(QFileInfo(undo).fileName().mid(4), QFileInfo(redo).fileName().mid(4));
            QCOMPARE(QFileInfo(undo).size(), 0);
            QCOMPARE(QFileInfo(redo).size(), 0);
            QVERIFY(registry.archiverFor(1));
            QVERIFY(!registry.archiverFor(2));
        }
        QVERIFY(!QFile::exists(undo));
        QVERIFY(!QFile::exists(redo));
    }

    void manyWindowsGetTheirOwnFiles()
    {
        // All registries stay alive together, so a name cannot become free again during the loop.
        // The set drops duplicates: 20 windows with two files each must leave 40 names.
        std::vector<std::unique_ptr<ArchiverRegistry>> windows;
        QSet<QString> names;
        for (int i = 0; i < 20; ++i) {
            windows.emplace_back(new ArchiverRegistry());
            names << windows.back()->undoFileName() << windows.back()->redoFileName();
        }
        QCOMPARE(names.size(), 40);
    }

    // Links planted under every name are never opened through, the retries
    // end, and the files go to the temp folder instead.
    void neverOpensAnExistingPath()
    {
        QFile target(QDir::current().absoluteFilePath("target"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        // Opening any of the links for writing would change or empty this file, so its content
        // shows whether one was followed.
        target.write("keep");
        target.close();
        // Takes undo0.temp to undo32767.temp, so whichever number in that range is tried, the undo
        // name already exists.
        for (int n = 0; n < 32768; ++n)
            QVERIFY(QFile::link(target.fileName(), QString("undo%1.temp").arg(n)));
        {
            ArchiverRegistry registry;
            QCOMPARE(QFileInfo(registry.undoFileName()).absolutePath(),
                     QFileInfo(QDir::tempPath()).absoluteFilePath());
            QVERIFY(!QFileInfo(registry.undoFileName()).isSymLink());
        }
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("keep"));
        // No redo file of a failed try is left behind.
        QCOMPARE(QDir::current().entryList(QStringList() << "redo*").size(), 0);
        // The current folder is shared with the later tests, which need free names there. Removing
        // a link leaves its target alone.
        for (int n = 0; n < 32768; ++n)
            QFile::remove(QString("undo%1.temp").arg(n));
    }

    void fallsBackToTheTempFolder()
    {
        const QString here = QDir::currentPath();
        // Nobody, not even root, creates files in /proc.
        QVERIFY(QDir::setCurrent("/proc"));
        QString undo;
        {
            ArchiverRegistry registry;
            // The current folder matters only while the registry is constructed. Going back at
            // once keeps a failing check below from leaving the later tests in /proc; the file
            // names are absolute and stay valid.
            QDir::setCurrent(here);
            undo = registry.undoFileName();
            QCOMPARE(QFileInfo(undo).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            QVERIFY(QFile::exists(undo));
            QVERIFY(QFile::exists(registry.redoFileName()));
        }
        QVERIFY(!QFile::exists(undo));
    }

    void indexesTheRecordsItWrites()
    {
        ArchiverRegistry registry;
        // The number of ids matches the cells: 1 x 2 x 2 = 4 here and 1 x 1 x 3 = 3 in the next
        // volume.
        const auto a = TotalVolume::create(1, 2, 2, 1, 1, 1, Util::Vector3D(), {1, 1, 3, 0});
        const auto b = TotalVolume::create(1, 1, 3, 1, 1, 1, Util::Vector3D(), {16, 0, 1});
        const QString undo = registry.undoFileName();
        QVERIFY(registry.writeRecord(undo, "Doping", 0, *a));
        QVERIFY(registry.writeRecord(undo, "AnisotropicDeposition", 0, *b));
        QVERIFY(registry.writeRecord(registry.redoFileName(), "Doping", 0, *b));
        // Only the registry's own two files are accepted; any other name is refused before a file
        // is created.
        QVERIFY(!registry.writeRecord(QDir::current().absoluteFilePath("other.temp"), "Doping", 0, *a));
        QVERIFY(!QFile::exists("other.temp"));

        QCOMPARE(registry.recordOffset(undo, "Doping", 0), qint64(0));
        // The second record starts right after the first, whose text with its line end is 17 bytes
        // long.
        QCOMPARE(registry.recordOffset(undo, "AnisotropicDeposition", 0), qint64(QByteArray("Doping 0 1 1 3 0\n").size()));
        // Each file has its own index: the same name and number stand in both files without
        // replacing each other.
        QCOMPARE(registry.recordOffset(registry.redoFileName(), "Doping", 0), qint64(0));
        // An unknown number and an unknown name both give -1, which cannot be mistaken for the
        // valid offset 0.
        QCOMPARE(registry.recordOffset(undo, "Doping", 1), qint64(-1));
        QCOMPARE(registry.recordOffset(undo, "IsotropicDeposition", 0), qint64(-1));

        QFile file(undo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Doping 0 1 1 3 0\nAnisotropicDeposition 0 16 0 1\n"));
        // The read starts at the file's current position, which readAll has left at the end.
        file.seek(registry.recordOffset(undo, "AnisotropicDeposition", 0));
        std::unique_ptr<int32_t[]> ids;
        QVERIFY(Model::Persistence::UndoRecord::read(file, "AnisotropicDeposition", 0, 3, ids));
        QCOMPARE(std::vector<int32_t>(ids.get(), ids.get() + 3), (std::vector<int32_t>{16, 0, 1}));
    }

    void reportsARecordThatCannotBeWritten()
    {
        ArchiverRegistry registry;
        const auto a = TotalVolume::create(1, 1, 2, 1, 1, 1, Util::Vector3D(), {1, 3});
        QVERIFY(QFile::remove(registry.undoFileName()));
        // A folder cannot be opened as a file for writing, whatever the user's rights, so the
        // write is sure to fail.
        QVERIFY(QDir().mkdir(registry.undoFileName())); // a folder in its place
        QVERIFY(!registry.writeRecord(registry.undoFileName(), "Doping", 0, *a));
        // A failed write must leave no index entry, or a later undo would look for a record that
        // is not there.
        QCOMPARE(registry.recordOffset(registry.undoFileName(), "Doping", 0), qint64(-1));
        QDir().rmdir(registry.undoFileName());
    }
};

QTEST_GUILESS_MAIN(TestArchiverRegistry)
#include "tst_archiverregistry.moc"
