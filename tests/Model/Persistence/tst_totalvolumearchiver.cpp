/*
 * The tests write TotalVolume objects to XML and read them back, comparing text, materials, sizes,
 * positions and warnings. saved() gives the bytes of one Object element, while load() moves a
 * reader to the first Object, lets a TotalVolumeArchiver read it and records where the reader
 * stands afterwards. A refused object gives a null volume and, as long as the XML is well formed,
 * leaves the reader past the element, so that the rest of the document can still be read. An id
 * map passed to load() belongs to the caller and carries over from one load to the next.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/totalvolumearchiver.h"
#include "memorylimit.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <limits>

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Model::Persistence::TotalVolumeArchiver;

namespace {

// Writes the volume alone, without an XML declaration, so the result can be compared byte for byte
// and handed straight to load().
QByteArray saved(const boost::shared_ptr<TotalVolume> &volume)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    TotalVolumeArchiver archiver;
    archiver.setWriter(&writer);
    archiver.saveObject(volume);
    return bytes;
}

// Copies the ids out between lockCells() and unlockCells(), so the caller can compare them without
// holding the lock.
std::vector<int> materials(const boost::shared_ptr<TotalVolume> &volume)
{
    std::vector<int> ids;
    const Voxel *cells = volume->lockCells();
    for (unsigned i = 0; i < volume->getCellCount(); ++i)
        ids.push_back(cells[i].material);
    volume->unlockCells();
    return ids;
}

// Loads the first "Object" of xml; the reader must then stand on its end tag
// or on the element after it.
struct Loaded
{
    // Null when the object was refused or was no TotalVolume.
    boost::shared_ptr<TotalVolume> volume;
    QStringList warnings;
    // Name of the next sibling element after the object; empty when the parent ends first or the
    // reader meets an error.
    QString next;
    // Taken after the step to the next element, so an error met in that step counts as well.
    bool xmlError;
};

// From a device the reader sizes the id list by the text left in the file.
Loaded load(const QByteArray &xml, std::map<unsigned, unsigned> *map = nullptr, bool fromDevice = false)
{
    // QBuffer needs a writable array that lives as long as the reader, which the const parameter
    // cannot give it.
    QByteArray bytes = xml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // With a device the reader starts empty and gets its bytes from the buffer; otherwise it holds
    // the whole document from the start.
    QXmlStreamReader reader(fromDevice ? QByteArray() : xml);
    if (fromDevice)
        reader.setDevice(&buffer);
    // Stops with the reader on the start tag of the first Object, which is where loadObject() is
    // called. Without such an element the loop runs to the end of the document.
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement
                                 && reader.name() == QLatin1String("Object"))) {
    }
    TotalVolumeArchiver archiver;
    archiver.setReader(&reader);
    // A new archiver is made for each call, so the map is what links two loads of the same
    // document. It may be null.
    archiver.setMaterialIdMap(map);
    Loaded result;
    result.volume = boost::dynamic_pointer_cast<TotalVolume>(archiver.loadObject());
    result.warnings = archiver.takeWarnings();
    // Looks for a sibling of the object just read. If the archiver left the reader inside the
    // object, this would find one of its children or its end tag instead, and the tests on "next"
    // would fail.
    if (reader.readNextStartElement())
        result.next = reader.name().toString();
    result.xmlError = reader.hasError();
    return result;
}

} // namespace

class TestTotalVolumeArchiver : public QObject
{
    Q_OBJECT

private slots:
    void writesTheObjectElement()
    {
        // The arguments are three cell counts, three cell sizes, the position and one id per cell.
        // The comparison below fixes the attribute order, the space after the last id and the
        // absence of line breaks.
        const auto volume = TotalVolume::create(1, 1, 2, 1, 1, 1, Util::Vector3D(0, 0, 0), {1, 3});
        QCOMPARE(saved(volume),
                 QByteArray("<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-x=\"1\" "
                            "cellsize-y=\"1\" cellsize-z=\"1\"><State>1 3 </State>"
                            "<Position pos-x=\"0\" pos-y=\"0\" pos-z=\"0\"/></Object>"));
    }

    // Cell sizes and positions are floats once read: each is written in the
    // fewest digits, six to nine, that read back to the same float, so a value
    // that six digits held keeps its text.
    void writesNumbersThatReadBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Floats near 98765 are 1/128 apart. Six digits would give 98765.4, which is a different
        // float, while 98765.43 reads back as the stored 98765.4296875.
        QTest::newRow("seven digits") << 98765.4321 << "98765.43";
        QTest::newRow("eight digits") << 0.123456789 << "0.12345679";
        // Floats of this size are about 7.5e-9 apart. Eight digits would give 0.10427500, which
        // already reads back as the neighbouring float.
        QTest::newRow("nine digits") << double(0.104274996f) << "0.104274996";
        QTest::newRow("six hold it") << 0.001 << "0.001";
        // As a double this is 0.10000000149..., but the digits are chosen for the float, so the
        // short text is enough.
        QTest::newRow("a float that six hold") << double(0.1f) << "0.1";
        QTest::newRow("small") << 1e-7 << "1e-07";
        QTest::newRow("negative") << -98765.4321 << "-98765.43";
        QTest::newRow("negative, six hold it") << -2.5 << "-2.5";
        // The C library rounds the exact half to even, as the materials are written.
        QTest::newRow("half") << 123456.5 << "123456.5";
        // The nearest float is about 1234.567749, so its eight digits end in 77 and not in the 78
        // of the double.
        QTest::newRow("double between floats") << 1234.5678 << "1234.5677";
        // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It lies halfway
        // between two floats and goes to the even one, 16777216.
        QTest::newRow("integer beyond the float's") << 16777217.0 << "16777216";
        QTest::newRow("largest float") << double(std::numeric_limits<float>::max()) << "3.40282346e+38";
        QTest::newRow("largest float, negative") << -double(std::numeric_limits<float>::max()) << "-3.40282346e+38";
        QTest::newRow("denormal") << 1e-40 << "9.99995e-41";
        QTest::newRow("smallest denormal") << double(std::numeric_limits<float>::denorm_min()) << "1.4013e-45";
        QTest::newRow("below every float") << 1e-50 << "0";
        // The value becomes zero as a float but keeps its sign, which the text must show as well.
        QTest::newRow("below every float, negative") << -1e-50 << "-0";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void writesNumbersThatReadBack()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const float expected = float(value);
        // A value serves as cell size too if it is positive, below a million and a normal float.
        // The others, such as -2.5, 0 or 1e-40, are tried as a position only, since the loader
        // refuses a cell size that is zero or negative.
        const double cellSize = value > 0 && value < 1e6 && std::isnormal(expected) ? value : 1.0;
        const auto volume = TotalVolume::create(1, 1, 1, float(cellSize), 1, 1, Util::Vector3D(value, 2, 0), {1});
        const QByteArray xml = saved(volume);
        // The text is matched with its closing quote, so a longer number with the same beginning
        // does not pass.
        QVERIFY2(xml.contains("pos-x=\"" + text.toLatin1() + "\" pos-y=\"2\""), xml);
        if (cellSize == value)
            QVERIFY2(xml.contains("cellsize-x=\"" + text.toLatin1() + "\""), xml);
        // The C library's reading gives the same float as the reader's.
        QCOMPARE(std::strtof(text.toLatin1().constData(), nullptr), expected);

        // Opened again, the volume keeps its place and size exactly, and
        // writes the same bytes.
        const Loaded loaded = load(xml);
        QVERIFY(loaded.volume);
        QCOMPARE(loaded.volume->getPosition().x, double(expected));
        QCOMPARE(loaded.volume->getCellSizeX(), float(cellSize));
        QCOMPARE(saved(loaded.volume), xml);
    }

    void writesNothingForOtherObjectsOrWithoutAWriter()
    {
        // One archiver goes through three cases: no writer, no reader, and then a writer with a
        // null object. Only the last could write into bytes, and it must leave them empty.
        TotalVolumeArchiver archiver;
        archiver.saveObject(TotalVolume::create(1, 1, 1, 1, 1, 1, Util::Vector3D(), {1}));
        archiver.setReader(nullptr);
        QVERIFY(!archiver.loadObject());
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        archiver.setWriter(&writer);
        archiver.saveObject(boost::shared_ptr<Model::Object>());
        QVERIFY(bytes.isEmpty());
    }

    void roundTripsAVolume()
    {
        // Ids the registry's defaults define.
        const int defined[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        // 40 * 30 * 20 = 24000 cells, one id for each.
        std::vector<int> ids(40 * 30 * 20);
        // 7919 leaves 15 when divided by 16, so the index runs 0, 15, 14, ... and the ids begin 0,
        // 16, 15. Each defined id comes up once in every 16 cells and neighbours differ, so a
        // shifted or swapped cell shows.
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = defined[(i * 7919) % 16];
        const auto volume = TotalVolume::create(40, 30, 20, 0.25f, 2, 3, Util::Vector3D(5, -6.5, 7), ids);
        const QByteArray xml = saved(volume);
        for (const bool fromDevice : {false, true}) {
            const Loaded loaded = load(xml, nullptr, fromDevice);
            QVERIFY(loaded.volume);
            QVERIFY(loaded.warnings.isEmpty());
            QCOMPARE(loaded.volume->getSizeX(), 40u);
            QCOMPARE(loaded.volume->getSizeY(), 30u);
            QCOMPARE(loaded.volume->getSizeZ(), 20u);
            QCOMPARE(loaded.volume->getCellSizeX(), 0.25f);
            QCOMPARE(loaded.volume->getCellSizeZ(), 3.0f);
            QCOMPARE(loaded.volume->getPosition().y, -6.5);
            QVERIFY(materials(loaded.volume) == ids);
            // Both arrays carry the loaded materials.
            const Voxel *next = loaded.volume->lockNextCells();
            QCOMPARE(next[1].material, ids[1]);
            loaded.volume->unlockNextCells();
            // Saving the loaded volume must give the first text again, which also covers the
            // values not compared one by one above.
            QCOMPARE(saved(loaded.volume), xml);
        }
    }

    void mapsTheFileIds()
    {
        // File id 5 becomes 2001 in both of its cells and 3 stays 3. Id 0 has no entry and still
        // loads as 0. The object gives no cell sizes and its Position no attributes, yet it loads.
        std::map<unsigned, unsigned> map{{5, 2001}, {3, 3}};
        const Loaded loaded = load("<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"4\">"
                                   "<State>5 3 5 0 </State><Position/></Object>",
                                   &map);
        QVERIFY(loaded.volume);
        QCOMPARE(materials(loaded.volume), (std::vector<int>{2001, 3, 2001, 0}));
    }

    void emptiesUndefinedIdsWithOneWarningEach()
    {
        // The registry's defaults leave id 2 free.
        std::map<unsigned, unsigned> map{{7, 7}};
        // Of the six ids, 7 is known from the map and 1 from the registry, although the map does
        // not list it. 2 and 99 are in neither: 2 fills three cells but is reported once, and the
        // warnings follow the order of first appearance.
        const QByteArray xml = "<Object object-type=\"1\" size-x=\"1\" size-y=\"2\" size-z=\"3\">"
                               "<State>1 2 2 99 2 7 </State><Position/></Object>";
        Loaded loaded = load(xml, &map);
        QVERIFY(loaded.volume);
        QCOMPARE(materials(loaded.volume), (std::vector<int>{1, 0, 0, 0, 0, 7}));
        QCOMPARE(loaded.warnings, (QStringList{"WARNING: Material id 2 is not defined. Its cells are loaded empty.",
                                               "WARNING: Material id 99 is not defined. Its cells are loaded empty."}));
        // The next volume of the same document warns no more.
        loaded = load(xml, &map);
        QCOMPARE(materials(loaded.volume), (std::vector<int>{1, 0, 0, 0, 0, 7}));
        QVERIFY(loaded.warnings.isEmpty());
        // Without an id map every volume warns for itself.
        loaded = load(xml);
        QCOMPARE(loaded.warnings.size(), 2);
    }

    void readsTheStateLeniently_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<std::vector<int>>("ids");
        QTest::newRow("single spaces") << QByteArray("1 3 4 ") << std::vector<int>{1, 3, 4};
        QTest::newRow("no final space") << QByteArray("1 3 4") << std::vector<int>{1, 3, 4};
        QTest::newRow("empty parts dropped") << QByteArray("  1   3 4  ") << std::vector<int>{1, 3, 4};
        // A word that is no number still counts as an id, so the number of ids keeps matching the
        // number of cells.
        QTest::newRow("not a number gives 0") << QByteArray("1 x 4 ") << std::vector<int>{1, 0, 4};
        QTest::newRow("comment inside") << QByteArray("1 3<!-- c --> 4 ") << std::vector<int>{1, 3, 4};
        // The reference stands for the digit 3. A word goes on across the pieces in which the
        // reader delivers the text, so "1" and "3" join to 13.
        QTest::newRow("split by a character reference") << QByteArray("1 1&#51; 4 ") << std::vector<int>{1, 13, 4};
        QTest::newRow("space as a character reference") << QByteArray("1&#32;3 4 ") << std::vector<int>{1, 3, 4};
        QTest::newRow("split by CDATA") << QByteArray("1 <![CDATA[3 ]]>4 ") << std::vector<int>{1, 3, 4};
        QTest::newRow("inside CDATA") << QByteArray("<![CDATA[1 3 4 ]]>") << std::vector<int>{1, 3, 4};
        // Only the space separates. The line break becomes a word of its own between two spaces,
        // and as it is no number it gives 0.
        QTest::newRow("line break is not a space") << QByteArray("1 \n 4 ") << std::vector<int>{1, 0, 4};
        QTest::newRow("tab is not a space") << QByteArray("1 \t 4 ") << std::vector<int>{1, 0, 4};
    }

    void readsTheStateLeniently()
    {
        QFETCH(QByteArray, state);
        QFETCH(std::vector<int>, ids);
        for (const bool fromDevice : {false, true}) {
            // Each row holds three ids for the three cells. A word split or joined in the wrong
            // place would change the count and the object would be refused. There is no Position
            // element, and none is needed.
            const Loaded loaded = load("<Object object-type=\"1\" size-x=\"3\" size-y=\"1\" size-z=\"1\"><State>"
                                           + state + "</State></Object>",
                                       nullptr, fromDevice);
            QVERIFY(loaded.volume);
            QCOMPARE(materials(loaded.volume), ids);
        }
    }

    void refusesHostileObjects_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("warning");
        // Two ids, which suit a volume of two cells. The rows leave the Object element open,
        // because the test adds its end tag.
        const QByteArray state = "<State>1 1 </State><Position/>";
        QTest::newRow("size beyond 32 bits") << "<Object size-x=\"4294967296\" size-y=\"1\" size-z=\"2\">" + state
                                             << "cell count";
        // 65536 * 65536 is 2^32, which is 0 in 32 bits. The row before has a single size of 2^32,
        // which would be cut to 0 in the same way.
        QTest::newRow("product wraps to 0") << "<Object size-x=\"65536\" size-y=\"65536\" size-z=\"1\">" + state
                                            << "cell count";
        // The product is close to 2^96, so it would not fit into 64 bits either.
        QTest::newRow("cell count far too large")
            << "<Object size-x=\"4294967295\" size-y=\"4294967295\" size-z=\"4294967295\">" + state << "cell count";
        // 2147483648 is one more than the highest count allowed; 2147483647, used further down,
        // passes this check.
        QTest::newRow("just above the limit") << "<Object size-x=\"2147483648\" size-y=\"1\" size-z=\"1\">" + state
                                              << "cell count";
        QTest::newRow("size missing") << "<Object size-x=\"1\" size-y=\"2\">" + state << "cell count";
        QTest::newRow("size not a number") << "<Object size-x=\"1\" size-y=\"2\" size-z=\"-1\">" + state
                                           << "cell count";
        QTest::newRow("cell size 0") << "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-z=\"0\">" + state
                                     << "cell sizes";
        QTest::newRow("cell size negative")
            << "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-x=\"-1\">" + state << "cell sizes";
        // Comparisons with nan are false, so a plain test for "not above 0" has to be written to
        // catch it.
        QTest::newRow("cell size nan") << "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-y=\"nan\">" + state
                                       << "cell sizes";
        QTest::newRow("cell size inf") << "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-y=\"inf\">" + state
                                       << "cell sizes";
        // 1e39 is an ordinary double but lies above the largest float, about 3.4e38.
        QTest::newRow("cell size too large for a float")
            << "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-y=\"1e39\">" + state << "cell sizes";
        QTest::newRow("cell size text") << "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-y=\"one\">" + state
                                        << "cell sizes";
        const QByteArray object = "<Object size-x=\"1\" size-y=\"1\" size-z=\"2\"><State>1 1 </State>";
        // The ids are good in these rows and have been read by the time the position proves bad.
        // The volume must be refused all the same.
        QTest::newRow("position nan") << object + "<Position pos-x=\"nan\"/>" << "position";
        QTest::newRow("position -inf") << object + "<Position pos-y=\"-inf\"/>" << "position";
        QTest::newRow("position too large for a float") << object + "<Position pos-z=\"1e39\"/>" << "position";
        QTest::newRow("position text") << object + "<Position pos-x=\"1\" pos-y=\"left\"/>" << "position";
        QTest::newRow("id above the limit")
            << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"2\"><State>1 2147483648 </State><Position/>")
            << "above 2147483647";
        // This number would not fit into 64 bits, so its digits must not be allowed to wrap round
        // to a small id.
        QTest::newRow("id far above the limit")
            << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"2\"><State>99999999999999999999999 1 </State>")
            << "above 2147483647";
        QTest::newRow("too few ids") << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"3\">") + state
                                     << "2 material ids for 3 cells";
        QTest::newRow("too many ids") << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"1\">") + state
                                      << "2 material ids for 1 cells";
        // The count is within the limit, and the warning must be about the number of ids, not
        // about memory for two thousand million cells.
        QTest::newRow("large count, tiny state")
            << QByteArray("<Object size-x=\"2147483647\" size-y=\"1\" size-z=\"1\">") + state
            << "2 material ids for 2147483647 cells";
        // The State has to be the first child; one that follows the Position counts as missing.
        QTest::newRow("position before state")
            << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"2\"><Position pos-x=\"4\"/><State>1 1 </State>")
            << "missing";
        QTest::newRow("no children") << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"2\">") << "missing";
        QTest::newRow("element inside the state")
            << QByteArray("<Object size-x=\"1\" size-y=\"1\" size-z=\"2\"><State>1 <b>2</b> 1 </State><Position/>")
            << "holds an element";
    }

    void refusesHostileObjects()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, warning);
        // Header and Next surround the object, so the test can tell whether the reader stopped too
        // early or went too far.
        const Loaded loaded = load("<Document><Header/>" + xml + "</Object><Next/></Document>");
        QVERIFY(!loaded.volume);
        QCOMPARE(loaded.warnings.size(), 1);
        QVERIFY2(loaded.warnings[0].startsWith("WARNING: There was an error loading a cell volume: "),
                 qPrintable(loaded.warnings[0]));
        QVERIFY2(loaded.warnings[0].contains(warning), qPrintable(loaded.warnings[0]));
        // The whole element is consumed, so the document goes on after it.
        QCOMPARE(loaded.next, QString("Next"));
        QVERIFY(!loaded.xmlError);
    }

    // 8 cells: 32 bytes of ids, then 384 of voxel arrays.
    void refusedWhenMemoryIsShort_data()
    {
        // The budgets are 31, one byte short of the 8 * 4 for the ids, then 32, which leaves
        // nothing for the arrays, and 416, which covers both exactly. Even that is refused, with
        // the same warning, because a reserve must remain.
        QTest::addColumn<quint64>("budget");
        QTest::newRow("not even the ids") << quint64(31);
        QTest::newRow("the ids but not the arrays") << quint64(32);
        QTest::newRow("the ids and the arrays, no reserve") << quint64(32 + 384);
    }

    void refusedWhenMemoryIsShort()
    {
        QFETCH(quint64, budget);
        // The limit has to be in place before load() and stay in scope until the volume has been
        // refused.
        MemoryLimit limit(budget);
        const Loaded loaded = load("<Document><Header/><Object size-x=\"2\" size-y=\"2\" size-z=\"2\">"
                                   "<State>1 1 1 1 0 0 0 0 </State><Position/></Object><Next/></Document>");
        QVERIFY(!loaded.volume);
        QCOMPARE(loaded.warnings,
                 QStringList{"WARNING: There was an error loading a cell volume: there is not enough memory for 8 cells."});
        QCOMPARE(loaded.next, QString("Next"));
        QVERIFY(!loaded.xmlError);
    }

    void stopsAtAFileCutInsideTheState()
    {
        // The document ends after two of the three ids. Unlike the refused objects above, this
        // leaves the reader with an error, so nothing after it can be read.
        const Loaded loaded = load("<Document><Header/><Object size-x=\"1\" size-y=\"1\" size-z=\"3\"><State>1 1 ");
        QVERIFY(!loaded.volume);
        QVERIFY(loaded.xmlError);
    }

    void skipsUnknownSecondChild()
    {
        // Only the second child is looked at for the position. Here it is Other, so neither the
        // Position inside it nor the one after it counts: x stays 0 instead of 3 or 2.
        const Loaded loaded = load("<Document><Object size-x=\"1\" size-y=\"1\" size-z=\"1\"><State>4 </State>"
                                   "<Other><Position pos-x=\"3\"/></Other><Position pos-x=\"2\"/></Object>"
                                   "<Next/></Document>");
        QVERIFY(loaded.volume);
        QCOMPARE(loaded.volume->getPosition().x, 0.0);
        QCOMPARE(loaded.next, QString("Next"));
    }
};

QTEST_GUILESS_MAIN(TestTotalVolumeArchiver)
#include "tst_totalvolumearchiver.moc"
