/*
 * Tests the material registry through its process-wide singleton: lookup, adding, loading and
 * saving the configuration file, choosing free ids, and use from several threads. The tests share
 * two pieces of state, the registry and the file on disk. Cleanup resets the registry after each
 * test function and data row but leaves the configuration file, so a later test can find what an
 * earlier one wrote. Qt Test runs the slots in declaration order, and the first of them depends on
 * that.
 */
#include "Model/Materials/materialfactory.h"
#include "configfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <set>
#include <thread>

using Model::Materials::Material;
using Model::Materials::MaterialFactory;

namespace {

// Expected lines of the written file, compared byte for byte, so attribute order and number format
// matter as well as the values. Colours are #AARRGGBB with two hex digits per channel: 0.5 gives
// 0.5 · 255 = 127.5, which is stored as 7F, or 127.
const char *const DefaultLines[] = {
    "<Material version=\"1\" name=\"Si\" material-id=\"1\" density=\"2329\" poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FF7F7F7F\"/>",
    "<Material version=\"1\" name=\"Thermal Si02\" material-id=\"3\" density=\"2200\" poisson-ratio=\"0.17\" young-modulus=\"7e+10\" color=\"#FF7F7FFF\"/>",
    "<Material version=\"1\" name=\"Al (bulk)\" material-id=\"4\" density=\"2700\" poisson-ratio=\"0.14\" young-modulus=\"7e+10\" color=\"#FFB2B2B2\"/>",
    "<Material version=\"1\" name=\"Cu (bulk)\" material-id=\"5\" density=\"8960\" poisson-ratio=\"0.36\" young-modulus=\"1.28e+11\" color=\"#FFFFCC4C\"/>",
    "<Material version=\"1\" name=\"Cr (bulk)\" material-id=\"6\" density=\"7190\" poisson-ratio=\"0.21\" young-modulus=\"2.79e+11\" color=\"#FFCCCCCC\"/>",
    "<Material version=\"1\" name=\"Ni (bulk)\" material-id=\"7\" density=\"8908\" poisson-ratio=\"0.31\" young-modulus=\"2e+11\" color=\"#FFCCE5CC\"/>",
    "<Material version=\"1\" name=\"Pt (bulk)\" material-id=\"8\" density=\"21450\" poisson-ratio=\"0.38\" young-modulus=\"1.68e+11\" color=\"#FFE5E5CC\"/>",
    "<Material version=\"1\" name=\"Au (bulk)\" material-id=\"9\" density=\"19300\" poisson-ratio=\"0.44\" young-modulus=\"7.9e+10\" color=\"#FF7FFF7F\"/>",
    "<Material version=\"1\" name=\"Ti (bulk)\" material-id=\"10\" density=\"4506\" poisson-ratio=\"0.32\" young-modulus=\"1.16e+11\" color=\"#FF4C4C4C\"/>",
    "<Material version=\"1\" name=\"Photoresist +\" material-id=\"11\" density=\"1000\" poisson-ratio=\"0.4\" young-modulus=\"1e+09\" color=\"#FFFF7F7F\"/>",
    "<Material version=\"1\" name=\"Photoresist -\" material-id=\"12\" density=\"1000\" poisson-ratio=\"0.4\" young-modulus=\"1e+09\" color=\"#FFFF4CFF\"/>",
    "<Material version=\"1\" name=\"PDMS\" material-id=\"13\" density=\"1000\" poisson-ratio=\"0.4\" young-modulus=\"1e+09\" color=\"#FFFFFFFF\"/>",
    "<Material version=\"1\" name=\"N-doped Si (100)\" material-id=\"14\" density=\"2329\" poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FFFFFFAA\"/>",
    "<Material version=\"1\" name=\"P-doped Si (100)\" material-id=\"15\" density=\"2329\" poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FFAAAAFF\"/>",
    "<Material version=\"1\" name=\"Poly-Si\" material-id=\"16\" density=\"2329\" poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FF4C7F66\"/>",
};

// Same order as DefaultLines. Id 2 is a gap, which the lookup and add tests use as an id nobody
// holds.
const unsigned DefaultIds[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

QString configPath()
{
    return MaterialFactory::configurationFile();
}

// The closing tag follows the body directly, so a body may end with or without a newline.
QByteArray materialsFile(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materials>\n" + body + "</Materials>\n";
}

// Keeps the order of the input, so comparing the result with defaultIds() checks the registry's
// ordering too.
std::vector<unsigned> ids(const std::vector<Material> &materials)
{
    std::vector<unsigned> result;
    for (const Material &m : materials)
        result.push_back(m.getId());
    return result;
}

std::vector<unsigned> defaultIds()
{
    return std::vector<unsigned>(std::begin(DefaultIds), std::end(DefaultIds));
}

} // namespace

class TestMaterialFactory : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWritesDefaults();
    void lookupOnDefaults();
    void addMaterial();
    void loadMaterials_data();
    void loadMaterials();
    void saveAndLoadRoundTrip();
    void nextFreeIdInRange();
    void nextFreeIdFindsLastFreeAndEnds();
    void concurrentUse();

    void cleanup();
};

// Runs after each test function and each data row. The singleton outlives them all, so without the
// reload a material added by one test would change the counts and free ids seen by the next.
// Backups 0 to 3 are removed, the configuration file itself is not.
void TestMaterialFactory::cleanup()
{
    for (int n = 0; n < 4; ++n)
        QFile::remove(backupPath(configPath(), n));
    MaterialFactory::instance()->loadDefaultMaterials();
}

// Must run first: the registry started before main with an empty HOME.
void TestMaterialFactory::firstStartWritesDefaults()
{
    const QList<QByteArray> lines = readFile(configPath()).split('\n');
    QList<QByteArray> trimmed;
    for (const QByteArray &line : lines) {
        if (!line.trimmed().isEmpty())
            trimmed << line.trimmed();
    }
    // The XML declaration, the opening tag, 15 materials and the closing tag make 18 non-blank
    // lines.
    QCOMPARE(trimmed.size(), 18);
    QCOMPARE(trimmed.first(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QCOMPARE(trimmed.at(1), QByteArray("<Materials>"));
    for (int i = 0; i < 15; ++i)
        QCOMPARE(trimmed.at(i + 2), QByteArray(DefaultLines[i]));
    QCOMPARE(trimmed.last(), QByteArray("</Materials>"));
    // Checked on the untrimmed line, because trimming above removed the indentation this is about.
    QVERIFY(lines.at(2).startsWith(' '));
    // There was no earlier file to set aside, so a first start must leave no backup.
    QVERIFY(!QFileInfo::exists(backupPath(configPath())));

    QCOMPARE(ids(MaterialFactory::instance()->getMaterials()), defaultIds());
}

void TestMaterialFactory::lookupOnDefaults()
{
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    QVERIFY(registry == MaterialFactory::instance());

    const Material si = registry->getMaterial(1);
    // Operator == allows a small colour difference and ignores density and moduli, hence the
    // separate checks of those two below.
    QCOMPARE(si, Material(1, "Si", 2329.0f, 1.88e11f, 0.28f, 0.5f, 0.5f, 0.5f, 1.0f));
    QCOMPARE(si.getDensity(), 2329.0f);
    QCOMPARE(si.getYoungModulus(), 1.88e11f);
    QCOMPARE(registry->getMaterial(3).getName(), QString("Thermal Si02"));

    // Below the first id, in the gap, just past the last default, and beyond the signed 32-bit
    // range. Each lookup must hand back the default-constructed Material instead of failing.
    for (unsigned missing : {0u, 2u, 17u, 4000000000u}) {
        const Material m = registry->getMaterial(missing);
        QCOMPARE(m.getId(), 0u);
        QCOMPARE(m.getName(), QString("Empty"));
        QCOMPARE(m.getColor(), (Material::Color{{0.5f, 0.5f, 0.5f, 1.0f}}));
    }
}

void TestMaterialFactory::addMaterial()
{
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    // Id 0 is what a failed lookup returns, so a material stored under it could not be told from a
    // missing one.
    QVERIFY(!registry->addMaterial(Material(0, "Nothing", 1, 1, 1)));
    QCOMPARE(ids(registry->getMaterials()), defaultIds());
    QCOMPARE(registry->getMaterial(0).getName(), QString("Empty"));

    QVERIFY(registry->addMaterial(Material(2, "Two", 1, 1, 1)));
    // Id 5 is already held, so this replaces copper: 15 defaults plus the new id 2 make 16
    // entries, not 17.
    QVERIFY(registry->addMaterial(Material(5, "Copper", 1, 1, 1)));
    const std::vector<Material> all = registry->getMaterials();
    QCOMPARE(all.size(), std::size_t(16));
    // The list ascends by id, which puts the new id 2 right after id 1.
    QCOMPARE(all.at(1).getName(), QString("Two"));
    QCOMPARE(registry->getMaterial(5).getName(), QString("Copper"));
}

void TestMaterialFactory::loadMaterials_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("result");
    // id:name pairs that must be in the map afterwards; "-" for absent.
    QTest::addColumn<QStringList>("expected");

    // Loading merges into what the registry holds: 20 is new, 1 is replaced and 3 stays as it was.
    QTest::newRow("added to the defaults")
        << materialsFile("<Material name=\"A\" material-id=\"20\"/>\n<Material name=\"Si2\" material-id=\"1\"/>\n")
        << true << QStringList{"20:A", "1:Si2", "3:Thermal Si02"};
    // A skipped entry does not make the load fail. 2147483648 is 2^31, one more than a signed
    // 32-bit id can hold.
    QTest::newRow("id 0, empty name, too large id skipped")
        << materialsFile("<Material name=\"A\" material-id=\"0\"/><Material name=\"\" material-id=\"21\"/>"
                         "<Material name=\"B\" material-id=\"2147483648\"/>")
        << true << QStringList{"0:Empty", "21:-", "2147483648:-"};
    QTest::newRow("later duplicate wins")
        << materialsFile("<Material name=\"A\" material-id=\"20\"/><Material name=\"B\" material-id=\"20\"/>") << true
        << QStringList{"20:B"};
    QTest::newRow("any depth, other elements ignored")
        << materialsFile("<Group><Material name=\"A\" material-id=\"20\"/></Group><Other name=\"X\" material-id=\"22\"/>")
        << true << QStringList{"20:A", "22:-"};
    // XML names are case-sensitive, so this root is refused and its content is not read.
    QTest::newRow("lower-case root") << QByteArray("<materials><Material name=\"A\" material-id=\"20\"/></materials>")
                                     << false << QStringList{"20:-"};
    QTest::newRow("empty file") << QByteArray() << false << QStringList{"1:Si"};
    // The first element was complete before the input broke off, so it stays in the registry even
    // though the load reports failure.
    QTest::newRow("truncated keeps what was read")
        << QByteArray("<Materials><Material name=\"A\" material-id=\"20\"/><Material name=\"B\"") << false
        << QStringList{"20:A"};
}

void TestMaterialFactory::loadMaterials()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, result);
    QFETCH(QStringList, expected);

    // Replaces the file left by the previous row. The registry itself starts from the defaults,
    // thanks to cleanup.
    QVERIFY(writeFile(configPath(), content));
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    QCOMPARE(registry->loadMaterials(), result);
    for (const QString &entry : expected) {
        const unsigned id = entry.section(':', 0, 0).toUInt();
        // Takes everything after the first colon, so a name may itself contain one.
        const QString name = entry.section(':', 1);
        QCOMPARE(registry->getMaterial(id).getName(), name == "-" ? QString("Empty") : name);
    }
}

void TestMaterialFactory::saveAndLoadRoundTrip()
{
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    // The name holds characters that XML must escape. The 8-bit channels cost little: 0.1 is kept
    // as 25/255 = 0.098, off by 0.002 and so within the tolerance of ==.
    const Material custom(2001, "Custom <&> \"x\"", 1234.5f, 3.25e-7f, 0.333333f, 0.1f, 0.2f, 0.3f, 0.4f);
    QVERIFY(registry->addMaterial(custom));
    QVERIFY(registry->saveMaterials());

    // Drops the custom material from memory, so that finding it again proves it came from the
    // file.
    registry->loadDefaultMaterials();
    QCOMPARE(registry->getMaterial(2001).getId(), 0u);
    QVERIFY(registry->loadMaterials());

    // 2001 is larger than any default id, so appending it keeps the expected list ascending.
    std::vector<unsigned> expectedIds = defaultIds();
    expectedIds.push_back(2001);
    QCOMPARE(ids(registry->getMaterials()), expectedIds);
    const Material loaded = registry->getMaterial(2001);
    QCOMPARE(loaded, custom);
    QCOMPARE(loaded.getDensity(), 1234.5f);
    QCOMPARE(loaded.getYoungModulus(), 3.25e-7f);
    QCOMPARE(loaded.getPoissonRatio(), 0.333333f);
}

void TestMaterialFactory::nextFreeIdInRange()
{
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    // Fill half the range so that draws meet taken ids often.
    for (unsigned id = MaterialFactory::FirstFreeId; id <= MaterialFactory::LastFreeId; id += 2)
        QVERIFY(registry->addMaterial(Material(id, "Taken", 0, 0, 0)));
    std::set<unsigned> seen;
    for (int i = 0; i < 2000; ++i) {
        // The call reserves nothing. An id stays free until a material is added under it, so
        // repeats among the 2000 draws are expected.
        const unsigned id = registry->nextFreeMaterialId();
        QVERIFY2(id >= 2000 && id <= 32766, qPrintable(QString::number(id)));
        QCOMPARE(registry->getMaterial(id).getId(), 0u);
        seen.insert(id);
    }
    // Always answering with the lowest free id would leave a single entry in the set.
    QVERIFY(seen.size() > 100);
}

void TestMaterialFactory::nextFreeIdFindsLastFreeAndEnds()
{
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    for (unsigned id = MaterialFactory::FirstFreeId; id <= MaterialFactory::LastFreeId; ++id) {
        // Leaves one free id among the 30767 from 2000 to 32766, which random draws alone would
        // seldom hit.
        if (id != 12345)
            registry->addMaterial(Material(id, "Taken", 0, 0, 0));
    }
    QCOMPARE(registry->nextFreeMaterialId(), 12345u);
    // Ids outside the range do not count.
    registry->addMaterial(Material(1999, "Below", 0, 0, 0));
    registry->addMaterial(Material(32767, "Above", 0, 0, 0));
    QCOMPARE(registry->nextFreeMaterialId(), 12345u);
    // Replacing a held id takes no further one.
    registry->addMaterial(Material(2000, "Again", 0, 0, 0));
    // Needs a readable file from an earlier step. After saveAndLoadRoundTrip it holds the defaults
    // and 2001, and 2001 is already taken here, so the load uses up no further id of the range.
    QVERIFY(registry->loadMaterials());
    QCOMPARE(registry->nextFreeMaterialId(), 12345u);

    registry->addMaterial(Material(12345, "Last", 0, 0, 0));
    // With the range full the answer is 0, which addMaterial refuses as an id.
    QCOMPARE(registry->nextFreeMaterialId(), 0u);
}

// Readers and writers on several threads meet only through the mutex.
void TestMaterialFactory::concurrentUse()
{
    const boost::shared_ptr<MaterialFactory> registry = MaterialFactory::instance();
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < 4; ++worker) {
        workers.emplace_back([registry, worker]() {
            for (unsigned i = 0; i < 500; ++i) {
                // Gives each worker its own block: 100 to 599, 1100 to 1599, 2100 to 2599 and 3100
                // to 3599. The blocks overlap neither each other nor the defaults, so the final
                // count is exact.
                const unsigned id = 100 + worker * 1000 + i;
                registry->addMaterial(Material(id, "W", 0, 0, 0));
                registry->getMaterial(id);
                registry->getMaterials();
                registry->nextFreeMaterialId();
            }
        });
    }
    // All threads must be joined before the count is read, and destroying a std::thread that is
    // still joinable ends the process.
    for (std::thread &t : workers)
        t.join();
    QCOMPARE(registry->getMaterials().size(), std::size_t(15 + 4 * 500));
}

QTEST_GUILESS_MAIN(TestMaterialFactory)
#include "tst_materialfactory.moc"
