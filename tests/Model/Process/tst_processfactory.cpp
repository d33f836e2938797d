/*
 * The tests check the process registry and its configuration file: the defaults written at the
 * first start, lookups, storing, loading from damaged or odd files, saving, and use from several
 * threads. They share the one registry that ProcessFactory::instance() returns, and one file on
 * disk, so cleanup() puts both back after each test. Registry and file contents are turned into
 * "id:name:ids" lines, which lets one comparison cover a whole set of processes. The test of the
 * first start depends on the state before any other test and has to run first.
 */
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "configfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtTest>

#include <thread>

using Model::Materials::MaterialFactory;
using Model::Process::Process;
using Model::Process::ProcessFactory;

typedef std::vector<unsigned> IdList;

namespace {

// One expected default, with its material ids already joined by ";" as they stand in the file.
struct DefaultProcess
{
    int id;
    const char *name;
    const char *ids;
};

// The rows are in id order because they are compared line by line with getProcesses() and with the
// file. A change to the registry's defaults must be repeated here. An empty string stands for a
// process without materials.
const DefaultProcess Defaults[] = {
    {1, "Si Wet Etching", "1"},
    {2, "DRIE", "1"},
    {3, "CVD", "3;16"},
    {4, "PVD", "4;5;6;7;8;9;10"},
    {5, "Film Etching", "3;4;5;6;7;8;9;10;11;12;13"},
    {6, "Photolithography", "3;4;5;6;7;8;9;10;11;12;13"},
    {7, "Planarization", ""},
    {8, "Spin Coating / Soft Lithography", "11;12;13"},
    {9, "Isotropic Deposition", "3;4;5;6;7;8;9;10"},
    {10, "Isotropic Etching", "1;3;4;5;6;7;8;9;10;11;12;13"},
    {11, "Electroplating", "4;5;6;7;8;9;10"},
    {12, "Simple Si Oxidation", "1;14;15;16"},
    {13, "Simple Doping", "1;14;15;16"},
    {14, "Ion Implantation", "1;14;15;16"},
};

QString configPath()
{
    return ProcessFactory::configurationFile();
}

// Only the body varies between the rows that use this; a row that needs a damaged or different
// root writes its whole document itself.
QByteArray processesFile(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Processes>\n" + body + "</Processes>\n";
}

QString joined(const IdList &ids)
{
    QStringList parts;
    for (unsigned id : ids)
        parts << QString::number(id);
    return parts.join(';');
}

// "id:name:ids" per process in id order.
QStringList describe(const std::vector<Process> &processes)
{
    // Name and ids go into one arg() call, which fills both places at once, so a "%3" inside a
    // name would not be replaced.
    QStringList result;
    for (const Process &p : processes)
        result << QString("%1:%2:%3").arg(p.getId()).arg(p.getName(), joined(p.getCompatibleMaterialIds()));
    return result;
}

QStringList defaultDescription()
{
    QStringList result;
    for (const DefaultProcess &d : Defaults)
        result << QString("%1:%2:%3").arg(d.id).arg(QString(d.name), QString(d.ids));
    return result;
}

// The file read back as "id:name:text" per "Process" element.
QStringList describeFile(const QByteArray &content)
{
    // Reads the XML with QXmlStreamReader alone, so the saved file is checked without the
    // registry's own loader.
    QStringList result;
    QXmlStreamReader xml(content);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Processes"))
        return QStringList{"(bad root)"};
    while (xml.readNextStartElement()) {
        const QString entry = xml.attributes().value("process-id").toString() + ":"
                              + xml.attributes().value("name").toString() + ":";
        QString text = "(no child)";
        // A process must have exactly one child element. Any other number gives "(children)",
        // which matches no expected line.
        int children = 0;
        while (xml.readNextStartElement()) {
            ++children;
            // readElementText() also moves the reader to the end tag, which readNextStartElement()
            // needs in order to go on with the parent.
            text = xml.name() == QLatin1String("CompatibleMaterials") ? xml.readElementText() : "(other child)";
        }
        result << entry + (children == 1 ? text : "(children)");
    }
    // A file that breaks off gets an extra line, so it cannot compare equal even if the processes
    // before the break are right.
    if (xml.hasError())
        result << "(error)";
    return result;
}

} // namespace

class TestProcessFactory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared here, so this one has to stay at the
    // top.
    void firstStartWritesDefaults();
    void lookups();
    void setProcess();
    void loadProcesses_data();
    void loadProcesses();
    void saveAndLoadRoundTrip();
    void concurrentReaders();

    // Qt Test calls this after each test function and also after each row of a data table.
    void cleanup();
};

void TestProcessFactory::cleanup()
{
    // A path that does not exist just makes QFile::remove() return false, so tests that wrote no
    // file need no special case.
    for (int n = 0; n < 4; ++n)
        QFile::remove(backupPath(configPath(), n));
    // The registry outlives the single test, so without this the processes stored by one test
    // would turn up in the next.
    ProcessFactory::instance()->loadDefaultProcesses();
}

// Must run first: both registries started before main with an empty HOME.
void TestProcessFactory::firstStartWritesDefaults()
{
    QVERIFY(QFileInfo::exists(MaterialFactory::configurationFile()));
    const QByteArray content = readFile(configPath());
    QVERIFY(content.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Processes>\n"));
    QCOMPARE(describeFile(content), defaultDescription());
    // The list above ignores white space and attribute order; this fixes the exact layout, with
    // four spaces for each level.
    QVERIFY(content.contains("    <Process version=\"1\" name=\"CVD\" process-id=\"3\">\n"
                             "        <CompatibleMaterials>3;16</CompatibleMaterials>\n"
                             "    </Process>\n"));
    // There was no earlier file to keep, so the first start must leave no backup.
    QVERIFY(!QFileInfo::exists(backupPath(configPath())));

    QCOMPARE(describe(ProcessFactory::instance()->getProcesses()), defaultDescription());
}

void TestProcessFactory::lookups()
{
    const boost::shared_ptr<ProcessFactory> registry = ProcessFactory::instance();
    QVERIFY(registry == ProcessFactory::instance());

    const Process cvd = registry->getProcess(QString("CVD"));
    QCOMPARE(cvd.getId(), 3);
    QCOMPARE(cvd.getCompatibleMaterialIds(), (IdList{3, 16}));
    // The ids are resolved to materials in their own order: 16 is second in CVD's list.
    QCOMPARE(cvd.getCompatibleMaterials().at(1).getName(), QString("Poly-Si"));
    QCOMPARE(registry->getProcess(7u).getName(), QString("Planarization"));
    QVERIFY(registry->getProcess(7u).getCompatibleMaterialIds().empty());

    // A failed lookup gives a process with id 0, no name and no materials. Names are case
    // sensitive, so "cvd" is not found; 15 is the first id after the defaults.
    for (const Process &missing : {registry->getProcess(QString("cvd")), registry->getProcess(QString()),
                                   registry->getProcess(0u), registry->getProcess(15u)}) {
        QCOMPARE(missing.getId(), 0);
        QCOMPARE(missing.getName(), QString());
        QVERIFY(missing.getCompatibleMaterials().empty());
    }

    // The first in id order wins when names repeat.
    QVERIFY(registry->setProcess(Process("CVD", 30, {1})));
    // 40 is stored before 25, so the result 25 shows that the id decides and not the order of
    // storing.
    QVERIFY(registry->setProcess(Process("Twin", 40, {4})));
    QVERIFY(registry->setProcess(Process("Twin", 25, {5})));
    QCOMPARE(registry->getProcess(QString("CVD")).getId(), 3);
    QCOMPARE(registry->getProcess(QString("Twin")).getId(), 25);
}

void TestProcessFactory::setProcess()
{
    const boost::shared_ptr<ProcessFactory> registry = ProcessFactory::instance();
    // Id 0 marks "not found" in lookups, so it cannot be stored, and the refusal must leave the
    // registry as it was.
    QVERIFY(!registry->setProcess(Process("Nothing", 0, {1})));
    QCOMPARE(describe(registry->getProcesses()), defaultDescription());

    // cvd is a local copy, and the added material reaches the registry through setProcess(). It
    // goes to the end of the list: 3, 16, 4.
    Process cvd = registry->getProcess(3u);
    cvd.addCompatibleMaterial(4);
    QVERIFY(registry->setProcess(cvd));
    // Storing under a known id replaces the whole process. The new one has no materials, so the
    // old id 1 is gone as well, and the count stays 14.
    QVERIFY(registry->setProcess(Process("Renamed", 1)));
    QCOMPARE(registry->getProcess(3u).getCompatibleMaterialIds(), (IdList{3, 16, 4}));
    QCOMPARE(registry->getProcess(1u).getName(), QString("Renamed"));
    QVERIFY(registry->getProcess(1u).getCompatibleMaterialIds().empty());
    QCOMPARE(registry->getProcesses().size(), std::size_t(14));
}

void TestProcessFactory::loadProcesses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("result");
    // "id:name:ids" that must be in the map afterwards; "id::" for absent.
    QTest::addColumn<QStringList>("expected");

    // Empty parts and parts that are no number are dropped, so both lists come out as 3;16. The
    // file's process 1 replaces the default while 2 stays, so the load adds to what is there.
    QTest::newRow("added to the defaults")
        << processesFile("<Process version=\"1\" name=\"New\" process-id=\"20\"><CompatibleMaterials>3;;16;"
                         "</CompatibleMaterials></Process>\n<Process version=\"1\" name=\"Wet\" process-id=\"1\">"
                         "<CompatibleMaterials>3;x;16</CompatibleMaterials></Process>\n")
        << true << QStringList{"20:New:3;16", "1:Wet:3;16", "2:DRIE:1"};
    // A has a bad version, the next process an empty name and C the id 0. None of them is stored,
    // but the load goes on to D and still succeeds.
    QTest::newRow("rejected processes and their children skipped")
        << processesFile("<Process version=\"x\" name=\"A\" process-id=\"20\"><CompatibleMaterials>1"
                         "</CompatibleMaterials></Process><Process version=\"1\" name=\"\" process-id=\"21\"/>"
                         "<Process version=\"1\" name=\"C\" process-id=\"0\"/>"
                         "<Process version=\"1\" name=\"D\" process-id=\"22\"><CompatibleMaterials>5"
                         "</CompatibleMaterials></Process>")
        << true << QStringList{"20::", "21::", "0::", "22:D:5"};
    // A has no end tag of its own. Skipping on to one would swallow B.
    QTest::newRow("self-closing process keeps its sibling")
        << processesFile("<Process version=\"1\" name=\"A\" process-id=\"20\"/>"
                         "<Process version=\"1\" name=\"B\" process-id=\"21\"><CompatibleMaterials>5"
                         "</CompatibleMaterials></Process>")
        << true << QStringList{"20:A:", "21:B:5"};
    // Neither process has a version attribute; a missing version is accepted, while "x" is not.
    QTest::newRow("later duplicate wins")
        << processesFile("<Process name=\"A\" process-id=\"20\"/><Process name=\"B\" process-id=\"20\"/>") << true
        << QStringList{"20:B:"};
    QTest::newRow("any depth")
        << processesFile("<Group><Process name=\"A\" process-id=\"20\"><CompatibleMaterials>1</CompatibleMaterials>"
                         "</Process></Group>")
        << true << QStringList{"20:A:1"};
    // The root name is case sensitive. With the wrong root nothing is taken from the file, not
    // even a process that is well formed.
    QTest::newRow("lower-case root") << QByteArray("<processes><Process name=\"A\" process-id=\"20\"/></processes>")
                                     << false << QStringList{"20::"};
    QTest::newRow("empty file") << QByteArray() << false << QStringList{"3:CVD:3;16"};
    // Processes are stored as they are read, so A stays although the load fails later. The tag of
    // B is unfinished and gives nothing.
    QTest::newRow("truncated keeps what was read")
        << QByteArray("<Processes><Process name=\"A\" process-id=\"20\"/><Process name=\"B\"") << false
        << QStringList{"20:A:"};
}

void TestProcessFactory::loadProcesses()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, result);
    QFETCH(QStringList, expected);

    // Replaces the registry's own configuration file, which is what loadProcesses() reads.
    QVERIFY(writeFile(configPath(), content));
    const boost::shared_ptr<ProcessFactory> registry = ProcessFactory::instance();
    QCOMPARE(registry->loadProcesses(), result);
    for (const QString &entry : expected) {
        const unsigned id = entry.section(':', 0, 0).toUInt();
        const Process p = registry->getProcess(id);
        // A process that is not found has id 0, so the id from the entry is put in instead. For
        // "20::" the lookup gives no name and no ids, and the result is "20::" again.
        const QString found = QString("%1:%2:%3").arg(p.getId() == 0 ? entry.section(':', 0, 0) : QString::number(p.getId()),
                                                     p.getName(), joined(p.getCompatibleMaterialIds()));
        QCOMPARE(found, entry);
    }
}

void TestProcessFactory::saveAndLoadRoundTrip()
{
    const boost::shared_ptr<ProcessFactory> registry = ProcessFactory::instance();
    // The name needs escaping in an XML attribute, the id is the largest int, and the repeated 4
    // must survive both ways.
    QVERIFY(registry->setProcess(Process("Etch <&> \"x\"", 2147483647, {4, 4, 2000})));
    QVERIFY(registry->saveProcesses());

    // Takes the new process out of memory first, so it can only come back from the file.
    registry->loadDefaultProcesses();
    QVERIFY(registry->loadProcesses());
    QStringList expected = defaultDescription();
    expected << "2147483647:Etch <&> \"x\":4;4;2000";
    QCOMPARE(describe(registry->getProcesses()), expected);
}

// The batch worker reads while the main thread stores.
void TestProcessFactory::concurrentReaders()
{
    const boost::shared_ptr<ProcessFactory> registry = ProcessFactory::instance();
    std::vector<std::thread> workers;
    // Worker 0 stores while it reads, and the other three only read. The ids 100 to 599 are clear
    // of the defaults, so 500 new processes must be there at the end.
    for (int worker = 0; worker < 4; ++worker) {
        // worker is captured by value because the loop changes it while the threads run.
        workers.emplace_back([registry, worker]() {
            for (int i = 0; i < 500; ++i) {
                if (worker == 0)
                    registry->setProcess(Process("Extra", 100 + i, {1}));
                // The results are not used; the calls are there to run at the same time as the
                // stores.
                registry->getProcess(QString("CVD"));
                registry->getProcess(3u);
                registry->getProcesses();
            }
        });
    }
    // Joining first makes the count below final. A std::thread that is destroyed while still
    // joinable ends the program.
    for (std::thread &t : workers)
        t.join();
    QCOMPARE(registry->getProcesses().size(), std::size_t(14 + 500));
}

QTEST_GUILESS_MAIN(TestProcessFactory)
#include "tst_processfactory.moc"
