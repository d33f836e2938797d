#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/documentarchiver.h"
#include "Model/Persistence/materialarchiver.h"
#include "UI/Console/consolemodel.h"
#include "cellvolumes.h"
#include "testwindow.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <boost/make_shared.hpp>

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using Model::Persistence::DocumentArchiver;

namespace {

typedef TestWindow Window;

QByteArray save(Core::OperationContext &context)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    if (!DocumentArchiver::writeDocument(writer, context))
        return QByteArray("(failed)");
    return bytes;
}

bool open(const QByteArray &bytes, Core::OperationContext &context)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    return DocumentArchiver::readDocument(reader, context);
}

QByteArray materialElements()
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    for (const Material &m : MaterialFactory::instance()->getMaterials())
        Model::Persistence::MaterialArchiver::saveMaterial(&writer, m);
    writer.writeEndDocument();
    return bytes.trimmed();
}

std::vector<int> materials(const boost::shared_ptr<Model::Object> &object)
{
    const auto volume = boost::dynamic_pointer_cast<TotalVolume>(object);
    std::vector<int> ids;
    if (!volume)
        return ids;
    const Voxel *cells = volume->lockCells();
    for (unsigned i = 0; i < volume->getCellCount(); ++i)
        ids.push_back(cells[i].material);
    volume->unlockCells();
    return ids;
}

const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document><Header version=\"1\"/>";

QByteArray volumeElement(const QByteArray &attributes, const QByteArray &children)
{
    return "<Object object-type=\"1\" " + attributes + ">" + children + "</Object>";
}

// ASCII text in UTF-16 or UTF-32 (width 2 or 4), little or big endian.
QByteArray wide(const QByteArray &ascii, int width, bool bigEndian)
{
    QByteArray bytes;
    for (const char c : ascii) {
        QByteArray unit(width, '\0');
        unit[bigEndian ? width - 1 : 0] = c;
        bytes += unit;
    }
    return bytes;
}

} // namespace

// What a read leaves: its answer, the reason, the console and the cells.
struct Outcome
{
    bool read = false;
    QString reason;
    QStringList console;
    std::vector<std::vector<int>> cells;
};

// Reads bytes with the registry's default materials, through an XML reader
// of the device or read ahead from the device; from a text-mode file or from
// memory.
Outcome readThrough(const QByteArray &bytes, bool ahead, bool fromFile)
{
    MaterialFactory::instance()->loadDefaultMaterials();
    Window window;
    Outcome outcome;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QTemporaryFile written;
    QFile file;
    QIODevice *device = &buffer;
    if (fromFile) {
        written.open();
        written.write(bytes);
        written.flush();
        file.setFileName(written.fileName());
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        device = &file;
    } else {
        buffer.open(QIODevice::ReadOnly);
    }
    if (ahead) {
        outcome.read = DocumentArchiver::readDocument(*device, window.context, &outcome.reason);
    } else {
        QXmlStreamReader reader(device);
        outcome.read = DocumentArchiver::readDocument(reader, window.context, &outcome.reason);
    }
    outcome.console = window.log;
    for (const auto &object : window.context.getDocument().getObjects())
        outcome.cells.push_back(materials(object));
    MaterialFactory::instance()->loadDefaultMaterials();
    return outcome;
}

// "State" texts of n ids, mostly 1, with undefined ids first met far apart.
QByteArray largeState(unsigned n)
{
    QByteArray text;
    for (unsigned i = 0; i < n; ++i)
        text += i == n / 3 ? "70000 " : (i == n / 2 ? "99 " : (i % 1000 == 999 ? "13 " : (i > 2 * n / 3 ? "2 " : "1 ")));
    return text;
}

Q_DECLARE_METATYPE(std::vector<int>)

class TestDocumentArchiver : public QObject
{
    Q_OBJECT

private slots:
    void writesAnEmptyDocument()
    {
        Window window;
        const QByteArray bytes = save(window.context);
        QCOMPARE(bytes, Head + materialElements() + "</Document>\n");
        // One line: the end of the document is the only line break.
        QCOMPARE(bytes.count('\n'), 1);
        QVERIFY(bytes.contains("<Header version=\"1\"/><Material version=\"1\" name=\"Si\" material-id=\"1\" "
                               "density=\"2329\" poisson-ratio=\"0.28\" young-modulus=\"1.88e+11\" "
                               "color=\"#FF7F7F7F\"/><Material version=\"1\" name=\"Thermal Si02\""));
    }

    void writesTheVolumesInDocumentOrder()
    {
        Window window;
        window.context.getDocument().addObject(TotalVolume::create(1, 1, 2, 1, 1, 1, Util::Vector3D(0, 0, 0), {1, 3}));
        window.context.getDocument().addObject(TotalVolume::create(1, 1, 1, 0.5f, 1, 1, Util::Vector3D(1, 2, 3), {4}));
        QCOMPARE(save(window.context),
                 Head + materialElements()
                     + "<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-x=\"1\" "
                       "cellsize-y=\"1\" cellsize-z=\"1\"><State>1 3 </State>"
                       "<Position pos-x=\"0\" pos-y=\"0\" pos-z=\"0\"/></Object>"
                       "<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-x=\"0.5\" "
                       "cellsize-y=\"1\" cellsize-z=\"1\"><State>4 </State>"
                       "<Position pos-x=\"1\" pos-y=\"2\" pos-z=\"3\"/></Object></Document>\n");
    }

    void savesReadsAndSavesTheSameBytes()
    {
        Window first;
        std::vector<int> ids(30 * 20 * 10);
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = i % 7 == 0 ? 0 : (i % 3 == 0 ? 3 : 1);
        first.context.getDocument().addObject(TotalVolume::create(30, 20, 10, 0.25f, 1.5f, 2, Util::Vector3D(-4, 5.5, 0), ids));
        first.context.getDocument().addObject(TotalVolume::create(2, 1, 1, 1, 1, 1, Util::Vector3D(), {16, 13}));
        const QByteArray bytes = save(first.context);

        // Through the XML reader and read ahead.
        for (const bool ahead : {false, true}) {
            Window second;
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QVERIFY(ahead ? DocumentArchiver::readDocument(buffer, second.context) : open(bytes, second.context));
            const auto objects = second.context.getDocument().getObjects();
            QCOMPARE(int(objects.size()), 2);
            QVERIFY(materials(objects[0]) == ids);
            QCOMPARE(materials(objects[1]), (std::vector<int>{16, 13}));
            QVERIFY(second.log.isEmpty());
            QCOMPARE(save(second.context), bytes);
        }
    }

    void refusesAFileWithoutDocumentAndHeader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("Doping 0 1 2 3\n");
        QTest::newRow("root not Document") << QByteArray("<Materials><Header version=\"1\"/></Materials>");
        QTest::newRow("root in lower case") << QByteArray("<document><Header version=\"1\"/></document>");
        QTest::newRow("no header") << QByteArray("<Document></Document>");
        QTest::newRow("header after a material")
            << QByteArray("<Document><Material version=\"1\" name=\"Foo\" material-id=\"77\"/><Header version=\"1\"/>"
                          + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"1\"", "<State>1 </State>")
                          + "</Document>");
    }

    void refusesAFileWithoutDocumentAndHeader()
    {
        QFETCH(QByteArray, file);
        Window window;
        QVERIFY(!open(file, window.context));
        QVERIFY(window.context.getDocument().getObjects().empty());
        QCOMPARE(MaterialFactory::instance()->getMaterial(77).getId(), 0u);
    }

    void readsHostileFilesSafely_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("objects");
        QTest::addColumn<QString>("warning");

        const QByteArray good = volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\"", "<State>1 3 </State><Position/>");
        QTest::newRow("size beyond 32 bits")
            << volumeElement("size-x=\"4294967296\" size-y=\"1\" size-z=\"2\"", "<State>1 3 </State>") << false << 0
            << "cell count";
        QTest::newRow("sizes wrap 32 bits")
            << volumeElement("size-x=\"65536\" size-y=\"65536\" size-z=\"1\"", "<State>1 3 </State>") << false << 0
            << "cell count";
        QTest::newRow("cell count far too large")
            << volumeElement("size-x=\"4294967295\" size-y=\"4294967295\" size-z=\"2\"", "<State>1 3 </State>")
            << false << 0 << "cell count";
        QTest::newRow("cell count in range, state tiny")
            << volumeElement("size-x=\"2000000000\" size-y=\"1\" size-z=\"1\"", "<State>1 3 </State>") << false << 0
            << "2 material ids for 2000000000 cells";
        QTest::newRow("cell size 0")
            << volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-z=\"0\"", "<State>1 3 </State>")
            << false << 0 << "cell sizes";
        QTest::newRow("undefined id") << volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\"", "<State>1 2 </State>")
                                      << true << 1 << "WARNING: Material id 2 is not defined. Its cells are loaded empty.";
        QTest::newRow("id above 2147483647")
            << volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\"", "<State>1 4294967295 </State>") << false << 0
            << "above 2147483647";
        QTest::newRow("too few ids") << volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"3\"", "<State>1 3 </State>")
                                     << false << 0 << "2 material ids for 3 cells";
        QTest::newRow("too many ids")
            << volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"1\"", "<State>1 3 </State>") << false << 0
            << "2 material ids for 1 cells";
        QTest::newRow("cut inside the state")
            << good + "<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"2\"><State>1 " << false << 1 << "";
        QTest::newRow("position before state")
            << volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\"", "<Position pos-x=\"5\"/><State>1 3 </State>")
            << false << 0 << "missing";
        QTest::newRow("bad object between good ones")
            << good + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\" cellsize-x=\"-1\"", "<State>1 3 </State>")
                   + good
            << false << 2 << "cell sizes";
        QTest::newRow("xml error after an object") << good + "<Object <" << false << 1 << "";
        QTest::newRow("unknown object type")
            << QByteArray("<Object object-type=\"9\" size-x=\"1\"><State>1 </State></Object>") << true << 0 << "";
        QTest::newRow("no object type") << QByteArray("<Object size-x=\"1\"><State>1 </State></Object>") << true << 0
                                        << "";
        QTest::newRow("unloadable material")
            << QByteArray("<Material version=\"1\" name=\"\" material-id=\"5\"/>") + good << true << 1
            << "WARNING: There was an error loading a material. This may alter the loaded cell volume.";
        QTest::newRow("material id above 2147483647")
            << QByteArray("<Material version=\"1\" name=\"Big\" material-id=\"2147483648\"/>") + good << true << 1
            << "WARNING: There was an error loading a material. This may alter the loaded cell volume.";
    }

    void readsHostileFilesSafely()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(int, objects);
        QFETCH(QString, warning);
        Window window;
        const bool closed = !body.endsWith("<State>1 ") && !body.endsWith("<Object <");
        QCOMPARE(open(Head + body + (closed ? "</Document>" : ""), window.context), read);
        QCOMPARE(int(window.context.getDocument().getObjects().size()), objects);
        if (warning.isEmpty()) {
            QVERIFY2(window.log.isEmpty(), qPrintable(window.log.join('|')));
        } else {
            QCOMPARE(window.log.size(), 1);
            QVERIFY2(window.log[0].contains(warning), qPrintable(window.log[0]));
        }
        if (warning.contains("not defined"))
            QCOMPARE(materials(window.context.getDocument().getObjects()[0]), (std::vector<int>{1, 0}));
    }

    // A refused object is named by why it was refused, not by a warning
    // its cells gave before; the console shows both.
    void namesTheReasonOfARefusal_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too few ids") << QByteArray("77 1") << "its state holds 2 material ids for 3 cells.";
        QTest::newRow("too many ids") << QByteArray("77 1 1 1") << "its state holds 4 material ids for 3 cells.";
        QTest::newRow("id above the limit") << QByteArray("77 1 4294967296")
                                            << "material ids above 2147483647 are not allowed.";
        QTest::newRow("element inside") << QByteArray("77 <b/>1 1") << "its state holds an element.";
    }

    void namesTheReasonOfARefusal()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, reason);
        const QString refusal = "There was an error loading a cell volume: " + reason;
        const QByteArray file = Head + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"3\"", "<State>" + state + "</State>")
                                + "</Document>";
        for (const bool ahead : {false, true}) {
            const Outcome outcome = readThrough(file, ahead, false);
            QVERIFY(!outcome.read);
            QCOMPARE(outcome.reason, refusal);
            QCOMPARE(outcome.console, (QStringList{"WARNING: Material id 77 is not defined. Its cells are loaded empty.",
                                                   "WARNING: " + refusal}));
        }
    }

    // Read ahead, a document gives what its XML reader gives: the same
    // cells, warnings in the same order and the same reasons, columns
    // included.
    void readsAheadAsTheReaderReads_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray body = volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"4\"", "<State>1 3 4 1 </State><Position/>");
        const QByteArray mine = "<Material version=\"1\" name=\"M\xC3\xAFne \xF0\x9F\x98\x80\" material-id=\"40\"/>";
        QTest::newRow("two volumes") << Head + body + body + "</Document>";
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + Head + body + "</Document>";
        QTest::newRow("renumbered and new materials")
            << Head + "<Material version=\"1\" name=\"Cu (bulk)\" material-id=\"5\" color=\"#FF0000FF\"/>" + mine
                   + volumeElement("size-x=\"1\" size-y=\"2\" size-z=\"2\"", "<State>5 40 5 1</State><Position/>")
                   + "</Document>";
        QTest::newRow("undefined ids far apart")
            << Head + volumeElement("size-x=\"300\" size-y=\"100\" size-z=\"10\"", "<State>" + largeState(300000) + "</State>")
                   + "</Document>";
        QTest::newRow("renumbered in a large volume")
            << Head + "<Material version=\"1\" name=\"Si\" material-id=\"1\" color=\"#FF00FF00\"/>"
                   + volumeElement("size-x=\"300\" size-y=\"100\" size-z=\"10\"", "<State>" + largeState(300000) + "</State>")
                   + "</Document>";
        QTest::newRow("id above the limit")
            << Head + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"3\"", "<State>2 4294967296 99</State>")
                   + "</Document>";
        QTest::newRow("too many ids")
            << Head + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"3\"", "<State>1 1 1 1 </State>") + "</Document>";
        QTest::newRow("state in a comment, one not plain")
            << Head + "<!-- <State>1 2</State> -->"
                   + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"3\"", "<State>1 <![CDATA[3]]>1 3</State>") + body
                   + "</Document>";
        QTest::newRow("state of an unknown object")
            << Head + "<Object object-type=\"9\"><State>1 2</State></Object>" + body + "</Document>";
        QTest::newRow("document type") << "<!DOCTYPE Document>" + Head.mid(38) + body + "</Document>";
        QTest::newRow("XML error after the states, same line") << Head + mine + body + body + "<Object <";
        QTest::newRow("XML error after the states, later line")
            << Head + "\r\n" + body + "\n" + mine + body + "\r\n" + body + "<Position pos-x=\"1\"/><E></F>";
        QTest::newRow("carriage returns") << Head + "\r" + body + "\r\r\n" + body + "<E a=\"\r\"/><F></E>";
        QTest::newRow("bad UTF-8 after the states") << Head + body + "<E a=\"\xC3\"/>" + body + "</Document>";
        QTest::newRow("cut inside the state") << Head + body + "<Object object-type=\"1\" size-x=\"1\"><State>1 ";
        // Without a byte order mark the reader takes "<\0" for UTF-16LE and
        // "<\0\0\0" for UTF-32LE, "\0<" and "\0\0\0<" for big endian. Bytes
        // that read as a plain state in UTF-8 are other characters there.
        const QByteArray document = "<Document><Header version=\"1\"/>";
        for (const bool bigEndian : {false, true}) {
            const char *order = bigEndian ? "BE" : "LE";
            QTest::newRow(qPrintable(QString("UTF-16%1 without order mark").arg(order)))
                << wide(document + "<E>", 2, bigEndian) + "<State>1</State>"
                       + wide("</E>" + body + "</Document>", 2, bigEndian);
            QTest::newRow(qPrintable(QString("UTF-32%1 without order mark").arg(order)))
                << wide(document + body, 4, bigEndian) + "<State>1</State>" + wide("</Document>", 4, bigEndian);
        }
    }

    void readsAheadAsTheReaderReads()
    {
        QFETCH(QByteArray, file);
        for (const bool fromFile : {false, true}) {
            for (const int threads : {1, 4}) {
                PoolSize pool(threads);
                const Outcome expected = readThrough(file, false, fromFile);
                const Outcome ahead = readThrough(file, true, fromFile);
                const QString where = QString(fromFile ? "file, pool %1" : "memory, pool %1").arg(threads);
                QVERIFY2(ahead.read == expected.read, qPrintable(where));
                QVERIFY2(ahead.reason == expected.reason, qPrintable(where + ": " + ahead.reason + " | " + expected.reason));
                QVERIFY2(ahead.console == expected.console,
                         qPrintable(where + ": " + ahead.console.join('|') + " | " + expected.console.join('|')));
                QVERIFY2(ahead.cells == expected.cells, qPrintable(where));
            }
        }
    }

    void mergesTheFileMaterials()
    {
        const auto factory = MaterialFactory::instance();
        const Material cu = factory->getMaterial(5);
        QCOMPARE(cu.getName(), QString("Cu (bulk)"));
        // Id 5 recoloured, id 9 within 1/256 of the registry's, id 40 unknown here.
        const QByteArray file =
            Head
            + "<Material version=\"1\" name=\"Cu (bulk)\" material-id=\"5\" density=\"8960\" poisson-ratio=\"0.36\" "
              "young-modulus=\"1.28e+11\" color=\"#FF0000FF\"/>"
              "<Material version=\"1\" name=\"Au (bulk)\" material-id=\"9\" color=\"#FF7FFF7F\"/>"
              "<Material version=\"1\" name=\"Mine\" material-id=\"40\" color=\"#FF102030\"/>"
            + volumeElement("size-x=\"1\" size-y=\"2\" size-z=\"2\"", "<State>5 9 40 1 </State><Position/>")
            + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"1\"", "<State>5 </State><Position/>") + "</Document>";
        Window window;
        QVERIFY(open(file, window.context));
        const auto objects = window.context.getDocument().getObjects();
        QCOMPARE(int(objects.size()), 2);
        const std::vector<int> first = materials(objects[0]);
        const unsigned newId = unsigned(first[0]);
        QVERIFY(newId >= 2000 && newId <= 32766);
        QCOMPARE(first, (std::vector<int>{int(newId), 9, 40, 1}));
        QCOMPARE(materials(objects[1]), (std::vector<int>{int(newId)}));
        QCOMPARE(factory->getMaterial(5), cu);
        QCOMPARE(factory->getMaterial(newId).getName(), QString("Cu (bulk)"));
        QCOMPARE(factory->getMaterial(newId).getColor()[2], 1.0f);
        QCOMPARE(factory->getMaterial(40).getName(), QString("Mine"));
        QVERIFY(window.log.isEmpty());

        // Saved again, cells and materials carry the registry's ids.
        const QByteArray saved = save(window.context);
        QVERIFY(saved.contains(QString("name=\"Cu (bulk)\" material-id=\"%1\"").arg(newId).toUtf8()));
        QVERIFY(saved.contains(QString("<State>%1 9 40 1 </State>").arg(newId).toUtf8()));
    }

    // A conflicting material takes the lowest free id that the document
    // neither defines nor uses, wherever in it that id appears, so that its
    // cells are never mixed with others and each opening gives the same.
    void renumbersToAnIdTheDocumentDoesNotUse()
    {
        const QByteArray red = "<Material version=\"1\" name=\"Cu (bulk)\" material-id=\"5\" color=\"#FF0000FF\"/>";
        const QByteArray mine = "<Material version=\"1\" name=\"Mine\" material-id=\"2002\"/>";
        const QString undefined = "WARNING: Material id %1 is not defined. Its cells are loaded empty.";
        QByteArray many;
        QStringList manyUndefined;
        for (int id = 2000; id < 3000; ++id) {
            many += QByteArray::number(id) + ' ';
            manyUndefined << undefined.arg(id);
        }
        struct Case
        {
            QByteArray file;
            std::vector<std::vector<int>> cells;
            QStringList console;
        };
        const Case cases[] = {
            // 2000 and 2003 are used undefined, 2002 is defined; 2003 is met
            // only after the material, and 2001 is defined at the end.
            {Head + red + mine + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"4\"", "<State>5 2000 2002 1 </State>")
                 + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"2\"", "<State>2003 5 </State>")
                 + "<Material version=\"1\" name=\"Late\" material-id=\"2001\"/></Document>",
             {{2004, 0, 2002, 1}, {0, 2004}},
             {undefined.arg(2000), undefined.arg(2003)}},
            // A thousand ids in use, before the material.
            {Head + volumeElement("size-x=\"1000\" size-y=\"1\" size-z=\"1\"", "<State>" + many + "</State>") + red
                 + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"1\"", "<State>5 </State>") + "</Document>",
             {std::vector<int>(1000, 0), {3000}},
             manyUndefined},
        };
        for (const Case &c : cases) {
            for (const bool ahead : {false, true}) {
                // Twice, each from the registry's defaults.
                const Outcome first = readThrough(c.file, ahead, false);
                const Outcome second = readThrough(c.file, ahead, false);
                QVERIFY(first.read);
                QVERIFY(first.cells == c.cells);
                QCOMPARE(first.console, c.console);
                QVERIFY(second.cells == first.cells);
            }
        }
    }

    // Once every id of the range is taken, conflicting materials cannot be
    // renumbered: their cells are read as empty, with a single warning.
    void conflictingMaterialsWhenNoIdIsFree()
    {
        const auto factory = MaterialFactory::instance();
        factory->loadDefaultMaterials();
        for (unsigned id = MaterialFactory::FirstFreeId; id <= MaterialFactory::LastFreeId; ++id)
            factory->addMaterial(Material(id, "Taken", 0, 0, 0));
        const QByteArray file =
            Head
            + "<Material version=\"1\" name=\"Cu (bulk)\" material-id=\"5\" color=\"#FF0000FF\"/>"
              "<Material version=\"1\" name=\"Other\" material-id=\"9\"/>"
              "<Material version=\"1\" name=\"Taken\" material-id=\"2000\" color=\"#FF010101\"/>"
              "<Material version=\"1\" name=\"Mine\" material-id=\"40\"/>"
            + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"5\"", "<State>5 9 2000 40 1 </State><Position/>")
            + "</Document>";
        Window window;
        const bool read = open(file, window.context);
        const std::vector<int> cells = window.context.getDocument().getObjects().empty()
                                           ? std::vector<int>()
                                           : materials(window.context.getDocument().getObjects().front());
        const QString registered = factory->getMaterial(5).getName();
        factory->loadDefaultMaterials();

        QVERIFY(read);
        QCOMPARE(cells, (std::vector<int>{0, 0, 0, 40, 1}));
        QCOMPARE(registered, QString("Cu (bulk)"));
        QCOMPARE(window.log,
                 QStringList{"WARNING: No free material id is left. The cells of materials that differ from the "
                             "registry's are loaded empty."});
    }

    // The registry's last free ids are ones the document uses: none is left
    // for the conflicting material either.
    void conflictingMaterialWhenTheDocumentUsesTheFreeIds()
    {
        const auto factory = MaterialFactory::instance();
        factory->loadDefaultMaterials();
        for (unsigned id = MaterialFactory::FirstFreeId + 2; id <= MaterialFactory::LastFreeId; ++id)
            factory->addMaterial(Material(id, "Taken", 0, 0, 0));
        const QByteArray file = Head + "<Material version=\"1\" name=\"Cu (bulk)\" material-id=\"5\" color=\"#FF0000FF\"/>"
                                + volumeElement("size-x=\"1\" size-y=\"1\" size-z=\"4\"", "<State>5 2000 1 2001 </State>")
                                + "</Document>";
        Window window;
        const bool read = open(file, window.context);
        const auto objects = window.context.getDocument().getObjects();
        const std::vector<int> cells = objects.empty() ? std::vector<int>() : materials(objects.front());
        const bool taken = factory->getMaterial(2000).getId() != 0 || factory->getMaterial(2001).getId() != 0;
        factory->loadDefaultMaterials();

        QVERIFY(read);
        QCOMPARE(cells, (std::vector<int>{0, 0, 1, 0}));
        QVERIFY(!taken);
        QCOMPARE(window.log,
                 (QStringList{"WARNING: Material id 2000 is not defined. Its cells are loaded empty.",
                              "WARNING: Material id 2001 is not defined. Its cells are loaded empty.",
                              "WARNING: No free material id is left. The cells of materials that differ from the "
                              "registry's are loaded empty."}));
    }

    void reportsAFailedWrite()
    {
        Window window;
        window.context.getDocument().addObject(TotalVolume::create(1, 1, 2, 1, 1, 1, Util::Vector3D(), {1, 3}));
        QByteArray bytes;
        QBuffer readOnly(&bytes);
        readOnly.open(QIODevice::ReadOnly);
        QXmlStreamWriter toReadOnly(&readOnly);
        QVERIFY(!DocumentArchiver::writeDocument(toReadOnly, window.context));

        // A full disk: the small document sits in the file's buffer until flushed.
        QFile full("/dev/full");
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full");
        QXmlStreamWriter toFull(&full);
        QVERIFY(!DocumentArchiver::writeDocument(toFull, window.context));
    }
};

QTEST_GUILESS_MAIN(TestDocumentArchiver)
#include "tst_documentarchiver.moc"
