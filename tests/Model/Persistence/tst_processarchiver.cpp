/*
 * Checks how ProcessArchiver writes a Process as XML, with its material ids joined by semicolons
 * in a child element, and how it reads one back. Two data tables cover the exact output and the
 * accepted or rejected inputs. The remaining tests look at where the reader stands after loading,
 * which decides whether a caller can go on with the child or the next sibling, and at the debug
 * lines.
 */
#include "Model/Persistence/processarchiver.h"

#include "debuglines.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using Model::Persistence::ProcessArchiver;
using Model::Process::Process;

// The metatype declaration lets the table columns carry the list and QFETCH take it out again.
typedef std::vector<unsigned> IdList;
Q_DECLARE_METATYPE(IdList)

class TestProcessArchiver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { enableDebugLines({"kelvane.model"}); }

    void saveProcess_data();
    void saveProcess();
    void loadProcess_data();
    void loadProcess();
    void rejectedProcessLeavesChildUnread();
    void selfClosingProcessKeepsNextSibling();
    void debugLines();
};

void TestProcessArchiver::saveProcess_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<IdList>("ids");
    QTest::addColumn<QString>("xml");

    QTest::newRow("two ids") << "CVD" << 3 << IdList{3, 16}
                             << "<Process version=\"1\" name=\"CVD\" process-id=\"3\">"
                                "<CompatibleMaterials>3;16</CompatibleMaterials></Process>";
    // The list is kept as given, without removing repeated ids. The ampersand in the name has to
    // come out escaped.
    QTest::newRow("duplicates kept") << "A & B" << 20 << IdList{4, 4}
                                     << "<Process version=\"1\" name=\"A &amp; B\" process-id=\"20\">"
                                        "<CompatibleMaterials>4;4</CompatibleMaterials></Process>";
    // The id is an int in Process but is written as unsigned, so -1 becomes 2^32 - 1 = 4294967295.
    QTest::newRow("id written unsigned") << "Neg" << -1 << IdList{1}
                                         << "<Process version=\"1\" name=\"Neg\" process-id=\"4294967295\">"
                                            "<CompatibleMaterials>1</CompatibleMaterials></Process>";
}

void TestProcessArchiver::saveProcess()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    QFETCH(IdList, ids);
    QFETCH(QString, xml);

    QString out;
    QXmlStreamWriter writer(&out);
    ProcessArchiver::saveProcess(Process(name, id, ids), &writer);
    // The output is compared without ending the document first, so saveProcess itself must have
    // closed both elements.
    QCOMPARE(out, xml);
}

void TestProcessArchiver::loadProcess_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<IdList>("ids");

    // Leaves the Process element open, so each row using it adds its own child and ending. Its
    // attributes are good, which means that a rejection in such a row comes from the child.
    const QString head = "<Process version=\"1\" name=\"CVD\" process-id=\"3\">";
    QTest::newRow("plain") << head + "<CompatibleMaterials>3;16</CompatibleMaterials></Process>" << true << "CVD" << 3
                           << IdList{3, 16};
    // Empty parts, such as those from a doubled or trailing semicolon, don't become ids of 0.
    QTest::newRow("empty parts dropped") << head + "<CompatibleMaterials>3;;16;</CompatibleMaterials></Process>"
                                         << true << "CVD" << 3 << IdList{3, 16};
    // A part that isn't an unsigned number is left out, and the rest of the list still counts: x
    // and -2 vanish, 3 and 16 stay.
    QTest::newRow("non-numbers skipped") << head + "<CompatibleMaterials>3;x;16;-2</CompatibleMaterials></Process>"
                                         << true << "CVD" << 3 << IdList{3, 16};
    QTest::newRow("duplicates kept") << head + "<CompatibleMaterials>4;4</CompatibleMaterials></Process>" << true
                                     << "CVD" << 3 << IdList{4, 4};
    QTest::newRow("empty text") << head + "<CompatibleMaterials></CompatibleMaterials></Process>" << true << "CVD"
                                << 3 << IdList{};
    QTest::newRow("self-closing child") << head + "<CompatibleMaterials/></Process>" << true << "CVD" << 3
                                        << IdList{};
    // Just the first child is looked at. With another element in front, the process is accepted
    // with an empty list, although the ids follow later.
    QTest::newRow("other child first") << head + "<Other>1</Other><CompatibleMaterials>3</CompatibleMaterials></Process>"
                                       << true << "CVD" << 3 << IdList{};
    QTest::newRow("no child") << head + "</Process>" << true << "CVD" << 3 << IdList{};
    // The version may be absent, but if it is there it must be a number, as the next row shows.
    QTest::newRow("no version") << "<Process name=\"CVD\" process-id=\"3\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
                                << true << "CVD" << 3 << IdList{1};
    // Bad attributes give back a blank process with an empty name and id 0, even when the name and
    // id could be read.
    QTest::newRow("version not a number")
        << "<Process version=\"x\" name=\"CVD\" process-id=\"3\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
        << false << "" << 0 << IdList{};
    // The whole text must be a number; 3a is not cut to 3.
    QTest::newRow("id not a number")
        << "<Process version=\"1\" name=\"CVD\" process-id=\"3a\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
        << false << "" << 0 << IdList{};
    QTest::newRow("id 0")
        << "<Process version=\"1\" name=\"CVD\" process-id=\"0\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
        << false << "" << 0 << IdList{};
    // This row and the next mark the upper end of the range: 2147483647 is the largest value an
    // int holds, and one more is rejected instead of turning negative.
    QTest::newRow("largest id")
        << "<Process version=\"1\" name=\"CVD\" process-id=\"2147483647\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
        << true << "CVD" << 2147483647 << IdList{1};
    QTest::newRow("id above 2147483647")
        << "<Process version=\"1\" name=\"CVD\" process-id=\"2147483648\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
        << false << "" << 0 << IdList{};
    QTest::newRow("no id") << "<Process version=\"1\" name=\"CVD\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
                           << false << "" << 0 << IdList{};
    QTest::newRow("empty name")
        << "<Process version=\"1\" name=\"\" process-id=\"3\"><CompatibleMaterials>1</CompatibleMaterials></Process>"
        << false << "" << 0 << IdList{};
    QTest::newRow("other element") << "<process version=\"1\" name=\"CVD\" process-id=\"3\"/>" << false << "" << 0
                                   << IdList{};
    // The text breaks off inside the closing tag, after the ids have been read in full. They
    // count, and the error behind them doesn't reject the process.
    QTest::newRow("broken after the text")
        << head + "<CompatibleMaterials>3;16</CompatibleMaterials" << true << "CVD" << 3 << IdList{3, 16};
    // Here the child's own start tag is malformed. The process is rejected, but name and id are
    // already set and stay in the result, unlike after bad attributes.
    QTest::newRow("broken child") << head + "<CompatibleMaterials 3>" << false << "CVD" << 3 << IdList{};
}

void TestProcessArchiver::loadProcess()
{
    QFETCH(QString, xml);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(int, id);
    QFETCH(IdList, ids);

    QXmlStreamReader reader(xml);
    QVERIFY(reader.readNextStartElement());
    // The flag starts out wrong on purpose, so a loader that leaves it untouched fails the row.
    bool readOk = !ok;
    const Process p = ProcessArchiver::loadProcess(&reader, readOk);
    QCOMPARE(readOk, ok);
    QCOMPARE(p.getName(), name);
    QCOMPARE(p.getId(), id);
    QCOMPARE(p.getCompatibleMaterialIds(), ids);
}

void TestProcessArchiver::rejectedProcessLeavesChildUnread()
{
    QXmlStreamReader reader(QString("<Process version=\"x\" name=\"A\" process-id=\"3\"><CompatibleMaterials>1"
                                    "</CompatibleMaterials></Process>"));
    QVERIFY(reader.readNextStartElement());
    bool ok = true;
    ProcessArchiver::loadProcess(&reader, ok);
    QVERIFY(!ok);
    // The attributes are checked before the reader moves on to the child. After a rejection it
    // still stands on the Process start tag, so the caller can skip the element or read its
    // contents.
    QCOMPARE(reader.tokenType(), QXmlStreamReader::StartElement);
    QCOMPARE(reader.name().toString(), QString("Process"));
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name().toString(), QString("CompatibleMaterials"));
}

void TestProcessArchiver::selfClosingProcessKeepsNextSibling()
{
    // The first process has no child and is directly followed by a sibling. Looking for a child
    // must stop at the end of the first process; reading further would swallow the start tag of B.
    QXmlStreamReader reader(QString("<Processes><Process version=\"1\" name=\"A\" process-id=\"1\"/>"
                                    "<Process version=\"1\" name=\"B\" process-id=\"2\">"
                                    "<CompatibleMaterials>5</CompatibleMaterials></Process></Processes>"));
    QVERIFY(reader.readNextStartElement());
    QVERIFY(reader.readNextStartElement());
    bool ok = false;
    const Process a = ProcessArchiver::loadProcess(&reader, ok);
    QVERIFY(ok);
    QVERIFY(a.getCompatibleMaterialIds().empty());
    // On a self-closing element the search for a child ends on the element's own end token. The
    // next readNextStartElement then finds the second Process.
    QCOMPARE(reader.tokenType(), QXmlStreamReader::EndElement);
    QVERIFY(reader.readNextStartElement());
    const Process b = ProcessArchiver::loadProcess(&reader, ok);
    QVERIFY(ok);
    QCOMPARE(b.getName(), QString("B"));
    QCOMPARE(b.getCompatibleMaterialIds(), IdList{5});
}

void TestProcessArchiver::debugLines()
{
    // These lines carry the value after the name, and the $ makes sure that nothing follows it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("attribute: version -> 1$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("attribute: name -> CVD$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("attribute: process-id -> 3$"));
    // QDebug puts a blank between items and quotes strings, hence the double space and the
    // quotation marks. The text is expected in its raw form, before it is split into ids.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Element:  \"CompatibleMaterials\"$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("text->  \"3;16\"$"));
    QXmlStreamReader reader(QString("<Process version=\"1\" name=\"CVD\" process-id=\"3\">"
                                    "<CompatibleMaterials>3;16</CompatibleMaterials></Process>"));
    QVERIFY(reader.readNextStartElement());
    bool ok = false;
    ProcessArchiver::loadProcess(&reader, ok);
    QVERIFY(ok);
}

QTEST_GUILESS_MAIN(TestProcessArchiver)
#include "tst_processarchiver.moc"
