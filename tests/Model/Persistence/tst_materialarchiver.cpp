/*
 * Checks how MaterialArchiver turns a Material into one XML element and back. Saving is compared
 * with the exact text, loading with the expected fields and verdict, both from data tables.
 * Separate tests compare number formatting with C's printf and send the 256 colour levels through
 * loading and formatting. Others pin down what happens to the reader's position, to null arguments
 * and to the debug output.
 */
#include "Model/Persistence/materialarchiver.h"

#include "debuglines.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdio>

using Model::Materials::Material;
using Model::Persistence::MaterialArchiver;

Q_DECLARE_METATYPE(Material)

namespace {

QString writeElement(const Material &material)
{
    QString out;
    QXmlStreamWriter writer(&out);
    // The text returned on failure can't equal an expected element, so a refused save shows up as
    // a failed comparison.
    if (!MaterialArchiver::saveMaterial(&writer, material))
        return QString("(failed)");
    // Ending the document completes a tag the writer may still hold open and adds a line break,
    // which trimmed() removes.
    writer.writeEndDocument();
    return out.trimmed();
}

} // namespace

class TestMaterialArchiver : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the other test slots, so the call is in effect by the
    // time debugLines runs.
    void initTestCase() { enableDebugLines({"kelvane.model"}); }

    void saveMaterial_data();
    void saveMaterial();
    void saveToNullWriter();
    void numbersMatchCFormat();
    void loadMaterial_data();
    void loadMaterial();
    void loadLeavesReaderInPlace();
    void colourLevelsRoundTrip();
    void debugLines();
};

void TestMaterialArchiver::saveMaterial_data()
{
    QTest::addColumn<Material>("material");
    QTest::addColumn<QString>("element");

    // The constructor takes Young's modulus before Poisson's ratio, while the element has them the
    // other way round. A channel loses its fraction: 0.5 * 255 = 127.5 is written as 7F (127), not
    // 80.
    QTest::newRow("silicon") << Material(1, "Si", 2329.0f, 1.88e11f, 0.28f, 0.5f, 0.5f, 0.5f, 1.0f)
                             << "<Material version=\"1\" name=\"Si\" material-id=\"1\" density=\"2329\" "
                                "poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" color=\"#FF7F7F7F\"/>";
    QTest::newRow("red") << Material(20, "Red", 0.0f, 1e9f, 0.4f, 1.0f, 0.0f, 0.0f, 1.0f)
                         << "<Material version=\"1\" name=\"Red\" material-id=\"20\" density=\"0\" "
                            "poisson-ratio=\"0.4\" young-modulus=\"1e+09\" color=\"#FFFF0000\"/>";
    QTest::newRow("grey 0.7") << Material(4, "Al (bulk)", 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 1.0f)
                              << "<Material version=\"1\" name=\"Al (bulk)\" material-id=\"4\" density=\"2700\" "
                                 "poisson-ratio=\"0.14\" young-modulus=\"7e+10\" color=\"#FFB2B2B2\"/>";
    // Four different channels make a wrong order visible: 0.8 * 255 = 204 = CC comes first, then
    // 33, 66 and 99. The numbers show the six significant digits: 1234567 becomes 1.23457e+06,
    // while 123456 stays as it is.
    QTest::newRow("alpha first, then red, green, blue")
        << Material(2147483647u, "Mix", 1e-5f, 1234567.0f, 123456.0f, 0.2f, 0.4f, 0.6f, 0.8f)
        << "<Material version=\"1\" name=\"Mix\" material-id=\"2147483647\" density=\"1e-05\" "
           "poisson-ratio=\"123456\" young-modulus=\"1.23457e+06\" color=\"#CC336699\"/>";
}

void TestMaterialArchiver::saveMaterial()
{
    QFETCH(Material, material);
    QFETCH(QString, element);
    QCOMPARE(writeElement(material), element);
}

void TestMaterialArchiver::saveToNullWriter()
{
    QVERIFY(!MaterialArchiver::saveMaterial(nullptr, Material()));
}

// Numbers must read exactly as C's %g writes them, whatever the locale.
void TestMaterialArchiver::numbersMatchCFormat()
{
    // snprintf takes its decimal separator from the C locale settings, so these are fixed to get a
    // dot in the expected text.
    std::setlocale(LC_NUMERIC, "C");
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    QRandomGenerator generator(17);
    // The values sit around the points where %g changes its notation. The exponent counts after
    // rounding to six digits: 999999 stays plain, but 999999.5 rounds up and becomes 1e+06.
    // Negative zero must keep its sign.
    QList<float> values = {0.0f, -0.0f, 1.0f, -2.5f, 0.28f, 1.88e11f, 999999.0f, 999999.5f, 1e-4f, 9.99999e-5f,
                           1e-38f, 3.4e38f, 100000.0f, 1000000.0f, 0.1f};
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = generator.generateDouble() * 2.0 - 1.0;
        // The upper bound is exclusive, so the exponent ends at 38 and the product stays within
        // the range of a float. At the low end values become subnormal or zero, which is wanted
        // here too.
        const int exponent = generator.bounded(-40, 39);
        values << static_cast<float>(mantissa * std::pow(10.0, exponent));
    }
    for (float v : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(v));
        QCOMPARE(MaterialArchiver::formatNumber(v), QString::fromLatin1(expected));
    }
}

void TestMaterialArchiver::loadMaterial_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Material>("expected");

    // The expected result when nothing is read from the element: id 0 and the name "Empty".
    const Material grey0(0, "Empty", 0, 0, 0);
    QTest::newRow("complete")
        << "<Material version=\"1\" name=\"Si\" material-id=\"1\" density=\"2329\" poisson-ratio=\"0.28\" "
           "young-modulus=\"1.88e+11\" color=\"#FF7F7F7F\"/>"
        << true << Material(1, "Si", 2329.0f, 1.88e11f, 0.28f, 127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1.0f);
    QTest::newRow("missing attributes keep the empty values, version ignored")
        << "<Material version=\"x\" foo=\"bar\" material-id=\"7\" name=\"N\"/>" << true
        << Material(7, "N", 0, 0, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    // A number that can't be read becomes 0 and doesn't reject the material. "1e" counts as
    // unreadable as a whole; it is not cut to 1.
    QTest::newRow("not numbers give 0")
        << "<Material name=\"N\" material-id=\"7\" density=\"abc\" poisson-ratio=\"\" young-modulus=\"1e\"/>"
        << true << Material(7, "N", 0, 0, 0);
    QTest::newRow("colour with alpha") << "<Material name=\"N\" material-id=\"7\" color=\"#80FF0000\"/>" << true
                                       << Material(7, "N", 0, 0, 0, 1.0f, 0.0f, 0.0f, 128 / 255.0f);
    QTest::newRow("colour without alpha") << "<Material name=\"N\" material-id=\"7\" color=\"#00ff00\"/>" << true
                                          << Material(7, "N", 0, 0, 0, 0.0f, 1.0f, 0.0f, 1.0f);
    // Colour names are understood as well: navy is #000080, so blue is 128 / 255.
    QTest::newRow("colour name") << "<Material name=\"N\" material-id=\"7\" color=\"navy\"/>" << true
                                 << Material(7, "N", 0, 0, 0, 0.0f, 0.0f, 128 / 255.0f, 1.0f);
    // An unreadable colour differs from an absent one, which leaves the grey of 0.5 with full
    // alpha.
    QTest::newRow("unreadable colour is opaque black")
        << "<Material name=\"N\" material-id=\"7\" color=\"#GG0000\"/>" << true
        << Material(7, "N", 0, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f);
    QTest::newRow("largest id") << "<Material name=\"N\" material-id=\"2147483647\"/>" << true
                                << Material(2147483647u, "N", 0, 0, 0);
    // A rejected id is returned as 0, but the other attributes are still filled in, so callers
    // must look at ok and not at the fields.
    QTest::newRow("id above 2147483647") << "<Material name=\"N\" material-id=\"2147483648\"/>" << false
                                         << Material(0, "N", 0, 0, 0);
    // 4294967296 is 2^32, which would turn into 0 if cut to 32 bits.
    QTest::newRow("id above 32 bits") << "<Material name=\"N\" material-id=\"4294967296\"/>" << false
                                      << Material(0, "N", 0, 0, 0);
    QTest::newRow("negative id") << "<Material name=\"N\" material-id=\"-1\"/>" << false << Material(0, "N", 0, 0, 0);
    QTest::newRow("id 0") << "<Material name=\"N\" material-id=\"0\"/>" << false << Material(0, "N", 0, 0, 0);
    QTest::newRow("id not a number") << "<Material name=\"N\" material-id=\"x1\"/>" << false
                                     << Material(0, "N", 0, 0, 0);
    QTest::newRow("no id") << "<Material name=\"N\"/>" << false << Material(0, "N", 0, 0, 0);
    QTest::newRow("empty name") << "<Material name=\"\" material-id=\"7\"/>" << false << Material(7, "", 0, 0, 0);
    // The name keeps its initial value "Empty", yet the material is rejected: the attribute itself
    // has to be there.
    QTest::newRow("no name") << "<Material material-id=\"7\"/>" << false << Material(7, "Empty", 0, 0, 0);
    // Element names are case-sensitive, and with another name the attributes are not taken over at
    // all.
    QTest::newRow("other element name") << "<material name=\"N\" material-id=\"7\"/>" << false << grey0;
}

void TestMaterialArchiver::loadMaterial()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    QFETCH(Material, expected);

    QXmlStreamReader reader(xml);
    QVERIFY(reader.readNextStartElement());
    // Starting from the opposite of the expected verdict proves that loadMaterial sets the flag in
    // both cases.
    bool readOk = !ok;
    const Material m = MaterialArchiver::loadMaterial(&reader, readOk);
    QCOMPARE(readOk, ok);
    QCOMPARE(m.getId(), expected.getId());
    QCOMPARE(m.getName(), expected.getName());
    QCOMPARE(m.getDensity(), expected.getDensity());
    QCOMPARE(m.getYoungModulus(), expected.getYoungModulus());
    QCOMPARE(m.getPoissonRatio(), expected.getPoissonRatio());
    for (int c = 0; c < 4; ++c)
        QCOMPARE(m.getColor()[c], expected.getColor()[c]);
}

void TestMaterialArchiver::loadLeavesReaderInPlace()
{
    QXmlStreamReader reader(QString("<Materials><Material name=\"A\" material-id=\"5\"/><Next/></Materials>"));
    QVERIFY(reader.readNextStartElement());
    QVERIFY(reader.readNextStartElement());
    // loadMaterial reads the attributes of the current element and must not advance the reader.
    // The caller has to move past the element itself, and would lose <Next/> if the loader had
    // already read on.
    const qint64 offset = reader.characterOffset();
    bool ok = false;
    MaterialArchiver::loadMaterial(&reader, ok);
    QVERIFY(ok);
    QCOMPARE(reader.characterOffset(), offset);
    QCOMPARE(reader.tokenType(), QXmlStreamReader::StartElement);
    QCOMPARE(reader.name().toString(), QString("Material"));

    // The flag starts as true to show that a null reader clears it. The returned material is the
    // empty one.
    bool nullOk = true;
    QCOMPARE(MaterialArchiver::loadMaterial(nullptr, nullOk).getName(), QString("Empty"));
    QVERIFY(!nullOk);
}

// Writing and reading again must never drift a channel.
void TestMaterialArchiver::colourLevelsRoundTrip()
{
    for (int level = 0; level < 256; ++level) {
        // Two digits padded with zero and in upper case, as formatColor writes them: level 10
        // gives 0A.
        const QString hex = QString("%1").arg(level, 2, 16, QLatin1Char('0')).toUpper();
        // Green stays 00 while the other channels take the level. Since saving drops fractions, a
        // level that came back slightly below its whole number would lose one step, so all 256
        // levels are tried.
        const QString color = "#" + hex + hex + "00" + hex;
        QXmlStreamReader reader("<Material name=\"N\" material-id=\"7\" color=\"" + color + "\"/>");
        QVERIFY(reader.readNextStartElement());
        bool ok = false;
        const Material m = MaterialArchiver::loadMaterial(&reader, ok);
        QVERIFY(ok);
        QCOMPARE(MaterialArchiver::formatColor(m.getColor()), color);
    }
}

void TestMaterialArchiver::debugLines()
{
    // The messages must be announced before the call that prints them, and Qt Test fails the test
    // if one doesn't appear. The $ requires the line to end with the attribute's name, with no
    // value after it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("attribute: material-id$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("attribute: name$"));
    QXmlStreamReader reader(QString("<Material material-id=\"5\" name=\"A\"/>"));
    QVERIFY(reader.readNextStartElement());
    bool ok = false;
    MaterialArchiver::loadMaterial(&reader, ok);
    QVERIFY(ok);
}

QTEST_GUILESS_MAIN(TestMaterialArchiver)
#include "tst_materialarchiver.moc"
