/*
 * Runs the same start-up and save checks on the material and the process registry, each wrapped in
 * a struct of functions and sample files so that one test body serves both. Start-up loads a good
 * file and leaves it as it is; a file it cannot load goes to the next free backup name, and the
 * defaults take its place in memory and on disk. The tests share the real configuration files and
 * the registries' global instances, so the defaults are recorded once at the beginning and cleanup
 * restores them after each row.
 */
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/configurationfolder.h"
#include "Model/Process/processfactory.h"
#include "configfiles.h"
#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <functional>

using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Model::Process::Process;
using Model::Process::ProcessFactory;

namespace {

// A registry as its start-up sees it, with a file it cannot load and one of
// the user's own that it can.
struct Registry
{
    QString file;
    // The functions fetch the instance at every call, so no pointer to a registry is kept across a
    // start-up.
    std::function<void()> startUp;
    std::function<bool()> save;
    std::function<void()> takeDefaults;
    // Adds an entry the defaults do not hold.
    std::function<void()> addStale;
    // Every entry, in id order.
    std::function<QStringList()> describe;
    QByteArray broken;
    QByteArray lowerCaseRoot;
    QByteArray mine;
    std::function<bool()> holdsMine;
};

Registry materials()
{
    Registry r;
    r.file = MaterialFactory::configurationFile();
    r.startUp = &MaterialFactory::startUp;
    r.save = [] { return MaterialFactory::instance()->saveMaterials(); };
    r.takeDefaults = [] { MaterialFactory::instance()->loadDefaultMaterials(); };
    // QVERIFY returns from this lambda only: a failure is recorded, but the calling test runs on.
    r.addStale = [] { QVERIFY(MaterialFactory::instance()->addMaterial(Material(99, "Stale", 1, 1, 1))); };
    r.describe = [] {
        QStringList result;
        for (const Material &m : MaterialFactory::instance()->getMaterials())
            result << QString("%1:%2").arg(m.getId()).arg(m.getName());
        return result;
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materials>\n";
    // A complete entry comes before the broken tag, so a loader that keeps what it read before the
    // error would hold material 20 and differ from the defaults.
    r.broken = head + "<Material name=\"A\" material-id=\"20\"/><Mat</Materials>\n";
    // Well-formed, but XML names are case-sensitive, so this root is not the expected one.
    r.lowerCaseRoot = "<?xml version=\"1.0\"?><materials><Material name=\"A\" material-id=\"20\"/></materials>";
    r.mine = head + "<Material name=\"Mine\" material-id=\"20\" color=\"#FF010203\"/>\n</Materials>\n";
    r.holdsMine = [] { return MaterialFactory::instance()->getMaterial(20).getName() == QString("Mine"); };
    return r;
}

Registry processes()
{
    Registry r;
    r.file = ProcessFactory::configurationFile();
    r.startUp = &ProcessFactory::startUp;
    r.save = [] { return ProcessFactory::instance()->saveProcesses(); };
    r.takeDefaults = [] { ProcessFactory::instance()->loadDefaultProcesses(); };
    r.addStale = [] { QVERIFY(ProcessFactory::instance()->setProcess(Process("Stale", 99))); };
    r.describe = [] {
        QStringList result;
        for (const Process &p : ProcessFactory::instance()->getProcesses()) {
            QStringList ids;
            for (unsigned id : p.getCompatibleMaterialIds())
                ids << QString::number(id);
            // Gives for example "20:Mine:1;2". The arg call with two strings fills both places in
            // one pass, so a per cent sign in a name is not taken for a place marker.
            result << QString("%1:%2:%3").arg(p.getId()).arg(p.getName(), ids.join(';'));
        }
        return result;
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Processes>\n";
    r.broken = head + "<Process name=\"A\" process-id=\"20\"/><Proc</Processes>\n";
    r.lowerCaseRoot = "<?xml version=\"1.0\"?><processes><Process name=\"A\" process-id=\"20\"/></processes>";
    r.mine = head + "<Process version=\"1\" name=\"Mine\" process-id=\"20\"><CompatibleMaterials>1;2"
                    "</CompatibleMaterials></Process>\n</Processes>\n";
    r.holdsMine = [] {
        return ProcessFactory::instance()->getProcess(QString("Mine")).getCompatibleMaterialIds()
               == std::vector<unsigned>{1, 2};
    };
    return r;
}

// The index also selects the entry in defaults and defaultFile: 0 is materials, 1 processes.
Registry registry(int which)
{
    return which == 0 ? materials() : processes();
}

void addRegistryRows(const std::function<void(const char *name, int which)> &addRows)
{
    addRows("materials", 0);
    addRows("processes", 1);
}

} // namespace

// The start-up both registries share, through each of them.
class TestConfigurationFolder : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, while the registries and files are still as the start-up
    // before main left them.
    void initTestCase();
    void startUpRecovers_data();
    void startUpRecovers();
    void startUpKeepsGoodFile_data();
    void startUpKeepsGoodFile();
    void fullDiskKeepsEveryFile_data();
    void fullDiskKeepsEveryFile();
    void saveFailureIsReported_data();
    void saveFailureIsReported();

    void cleanup();

private:
    // What each registry held and wrote when it started before main with
    // an empty HOME: its defaults (their content is its own test's).
    QStringList defaults[2];
    QByteArray defaultFile[2];
};

void TestConfigurationFolder::initTestCase()
{
    for (int which : {0, 1}) {
        const Registry r = registry(which);
        defaults[which] = r.describe();
        defaultFile[which] = readFile(r.file);
        QVERIFY(!defaults[which].isEmpty());
        // The full disk test limits files to 256 bytes; a default file that fitted would let its
        // saves succeed.
        QVERIFY(defaultFile[which].size() > 256);
        QVERIFY(!QFileInfo::exists(backupPath(r.file)));
    }
}

// Runs after every data row, also a failed one. It clears backups 0 to 3, enough for the highest
// number a row here can reach, and resets the entries in memory. The configuration file is not
// reset: each test first puts it into the state it needs.
void TestConfigurationFolder::cleanup()
{
    for (int which : {0, 1}) {
        const Registry r = registry(which);
        for (int n = 0; n < 4; ++n)
            QFile::remove(backupPath(r.file, n));
        r.takeDefaults();
    }
}

void TestConfigurationFolder::startUpRecovers_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    // How many backups exist before; the file goes to the next free name.
    QTest::addColumn<int>("backups");

    addRegistryRows([](const char *name, int which) {
        const Registry r = registry(which);
        const QByteArray prefix = QByteArray(name) + ": ";
        // With one backup before, number 0 is taken and a kept file goes to number 1. In the last
        // row 0 and 1 are taken, so it goes to 2.
        QTest::newRow((prefix + "missing").constData()) << which << false << QByteArray() << 1;
        QTest::newRow((prefix + "malformed").constData()) << which << true << r.broken << 1;
        QTest::newRow((prefix + "lower-case root").constData()) << which << true << r.lowerCaseRoot << 1;
        QTest::newRow((prefix + "empty").constData()) << which << true << QByteArray() << 1;
        QTest::newRow((prefix + "not XML").constData()) << which << true << QByteArray("Si 2329 1.88e11\n") << 1;
        QTest::newRow((prefix + "two backups before").constData()) << which << true << r.broken << 2;
    });
}

void TestConfigurationFolder::startUpRecovers()
{
    QFETCH(int, which);
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(int, backups);
    const Registry r = registry(which);

    QFile::remove(r.file);
    if (present)
        QVERIFY(writeFile(r.file, content));
    // Earlier backups may hold the user's own file: none is replaced.
    for (int n = 0; n < backups; ++n)
        QVERIFY(writeFile(backupPath(r.file, n), "older " + QByteArray::number(n)));
    // Start-up must replace the entries, not add to them: a leftover 99 would show up in the
    // description.
    r.addStale();

    r.startUp();

    QCOMPARE(r.describe(), defaults[which]);
    for (int n = 0; n < backups; ++n)
        QCOMPARE(readFile(backupPath(r.file, n)), "older " + QByteArray::number(n));
    // An empty file holds nothing worth keeping.
    const bool kept = present && !content.isEmpty();
    if (kept)
        QCOMPARE(readFile(backupPath(r.file, backups)), content);
    // For a missing or empty file the next backup name must stay unused; otherwise exactly that
    // one is filled and the name after it stays free.
    QCOMPARE(QFileInfo::exists(backupPath(r.file, backups)), kept);
    QVERIFY(!QFileInfo::exists(backupPath(r.file, backups + 1)));
    QCOMPARE(readFile(r.file), defaultFile[which]);
}

void TestConfigurationFolder::startUpKeepsGoodFile_data()
{
    QTest::addColumn<int>("which");
    addRegistryRows([](const char *name, int which) { QTest::newRow(name) << which; });
}

void TestConfigurationFolder::startUpKeepsGoodFile()
{
    QFETCH(int, which);
    const Registry r = registry(which);
    QVERIFY(writeFile(r.file, r.mine));

    r.startUp();

    QVERIFY(r.holdsMine());
    // Loading must not write the file again: even a save with the same entries could change the
    // user's formatting.
    QCOMPARE(readFile(r.file), r.mine);
    QVERIFY(!QFileInfo::exists(backupPath(r.file)));
}

void TestConfigurationFolder::fullDiskKeepsEveryFile_data()
{
    startUpKeepsGoodFile_data();
}

// A full disk: a failed save reports false and leaves the old file; start-ups
// on it keep the user's file in its backup and leave no empty file behind.
void TestConfigurationFolder::fullDiskKeepsEveryFile()
{
    QFETCH(int, which);
    const Registry r = registry(which);
    const QString name = QFileInfo(r.file).fileName();
    QVERIFY(writeFile(r.file, r.mine));
    {
        FileSizeLimit full(256);
        // The registry holds the defaults here, whose file is larger than the limit, so the save
        // runs out of room.
        QVERIFY(!r.save());
    }
    QCOMPARE(readFile(r.file), r.mine);
    // The filter also catches names that merely contain the file's name, so a leftover partial or
    // backup file would lengthen the list.
    QCOMPARE(folderEntries(r.file).filter(name), QStringList{name});

    QVERIFY(writeFile(r.file, r.broken));
    {
        FileSizeLimit full(256);
        r.startUp();
        // The first start-up moves the broken file to backup 0 and cannot write the defaults. The
        // second finds no file, so it must neither touch that backup nor make a second one.
        r.startUp();
    }
    // The defaults are in use even though they could not be saved.
    QCOMPARE(r.describe(), defaults[which]);
    QCOMPARE(readFile(backupPath(r.file)), r.broken);
    QVERIFY(!QFileInfo::exists(r.file));
    QVERIFY(!QFileInfo::exists(backupPath(r.file, 1)));

    // Room again: the defaults are written, the backup stays.
    r.startUp();
    QCOMPARE(readFile(r.file), defaultFile[which]);
    QCOMPARE(readFile(backupPath(r.file)), r.broken);
    QVERIFY(!QFileInfo::exists(backupPath(r.file, 1)));
}

void TestConfigurationFolder::saveFailureIsReported_data()
{
    startUpKeepsGoodFile_data();
}

void TestConfigurationFolder::saveFailureIsReported()
{
    QFETCH(int, which);
    const Registry r = registry(which);
    const QString folder = QFileInfo(r.file).path();
    QVERIFY(QDir(folder).removeRecursively());
    // A plain file where the folder should be blocks both creating the folder and opening a file
    // in it.
    QVERIFY(writeFile(folder, "a plain file"));

    QVERIFY(!r.save());
    r.startUp();
    QCOMPARE(r.describe(), defaults[which]);
    // A failed start-up must not clear the obstacle away, as it may be the user's file.
    QCOMPARE(readFile(folder), QByteArray("a plain file"));

    QVERIFY(QFile::remove(folder));
    // The folder is missing now, so a successful save has to create it first.
    QVERIFY(r.save());
    QCOMPARE(readFile(r.file), defaultFile[which]);
}

QTEST_GUILESS_MAIN(TestConfigurationFolder)
#include "tst_configurationfolder.moc"
