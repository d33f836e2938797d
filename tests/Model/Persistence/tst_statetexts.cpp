/*
 * The tests cut the plain State texts out of small XML documents and check both halves of the
 * result: the shorter text that the XML reader is to read, and the ids parsed from what was taken
 * out. The reader's character offset links the two, since take() finds the ids by the offset just
 * past a State start tag in the cut text. A StateTexts is filled through cut() or read() before
 * anything is asked of it. Further tests vary the chunk size, the pool size, the device position
 * and the memory.
 */
#include "Model/Persistence/statetexts.h"
#include "cellvolumes.h"
#include "memorylimit.h"

#include <QBuffer>
#include <QtTest>

#include <vector>

using Model::Persistence::StateTexts;

// Qt Test keeps table cells as QVariant, so the vector must be declared as a metatype before it
// can be a column and be fetched.
Q_DECLARE_METATYPE(std::vector<int>)

class TestStateTexts : public QObject
{
    Q_OBJECT

private slots:
    // Which texts are cut: only a plain text of digits and spaces directly
    // closed by its end tag, in a UTF-8 document without a document type.
    void cutsOnlyPlainStateTexts_data()
    {
        QTest::addColumn<QByteArray>("document");
        // An empty "text" means that nothing may be cut: hasCuts() must then be false and text()
        // must return the document unchanged.
        QTest::addColumn<QByteArray>("text");
        const QByteArray plain = "<D><State>1 2 </State><State>3</State></D>";
        QTest::newRow("plain") << plain << QByteArray("<D><State></State><State></State></D>");
        QTest::newRow("declared UTF-8")
            << "<?xml version=\"1.0\" encoding='utf-8'?>" + plain
            << QByteArray("<?xml version=\"1.0\" encoding='utf-8'?><D><State></State><State></State></D>");
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + plain
                                         << QByteArray("\xEF\xBB\xBF<D><State></State><State></State></D>");
        QTest::newRow("declared Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + plain << QByteArray();
        QTest::newRow("UTF-16 order mark") << "\xFF\xFE" + plain << QByteArray();
        // The reader takes these for UTF-16 and UTF-32 without a mark.
        QTest::newRow("UTF-16LE without order mark") << QByteArray("<\0", 2) + plain << QByteArray();
        // The length is passed because the literal would otherwise end at its first zero byte,
        // leaving just "<".
        QTest::newRow("UTF-32LE without order mark") << QByteArray("<\0\0\0", 4) + plain << QByteArray();
        QTest::newRow("UTF-16BE without order mark") << QByteArray("\0<", 2) + plain << QByteArray();
        QTest::newRow("UTF-32BE without order mark") << QByteArray("\0\0\0<", 4) + plain << QByteArray();
        QTest::newRow("document type") << "<!DOCTYPE D>" + plain << QByteArray();
        // Both State texts stand before the document type, so neither may stay cut once it turns
        // up.
        QTest::newRow("document type after a cut") << plain + "<!DOCTYPE D>" << QByteArray();
        // 0xC3 announces a two-byte character, but a quote follows it. In the next row 0xF8 can
        // start no UTF-8 character at all.
        QTest::newRow("bad UTF-8 before") << QByteArray("<D a=\"\xC3\"><State>1 </State></D>") << QByteArray();
        QTest::newRow("bad UTF-8 after") << QByteArray("<D><State>1 </State>\xF8</D>") << QByteArray();
        QTest::newRow("in a comment") << QByteArray("<D><!-- <State>1 </State> --><State>2</State></D>")
                                      << QByteArray("<D><!-- <State>1 </State> --><State></State></D>");
        QTest::newRow("in CDATA") << QByteArray("<D><![CDATA[<State>1 </State>]]></D>") << QByteArray();
        QTest::newRow("in an instruction") << QByteArray("<D><?p <State>1 </State>?></D>") << QByteArray();
        // The quoted values hold a State text and a ">", so the start tag must be followed to its
        // true end. Only the element after it is cut.
        QTest::newRow("in an attribute") << QByteArray("<D a='<State>1 </State>' b=\">\"><State>2</State></D>")
                                         << QByteArray("<D a='<State>1 </State>' b=\">\"><State></State></D>");
        QTest::newRow("line break") << QByteArray("<D><State>1\n2</State></D>") << QByteArray();
        QTest::newRow("reference") << QByteArray("<D><State>1&#32;2</State></D>") << QByteArray();
        QTest::newRow("not a number") << QByteArray("<D><State>1 x</State></D>") << QByteArray();
        QTest::newRow("comment inside") << QByteArray("<D><State>1 <!-- -->2</State></D>") << QByteArray();
        QTest::newRow("attribute") << QByteArray("<D><State a=\"1\">1 2</State></D>") << QByteArray();
        QTest::newRow("space in the end tag") << QByteArray("<D><State>1 2</State ></D>") << QByteArray();
        QTest::newRow("other end tag") << QByteArray("<D><State>1 2</D>") << QByteArray();
        QTest::newRow("file ends in the text") << QByteArray("<D><State>1 2") << QByteArray();
        // Here there is nothing to take out, while the two spaces of the next row are cut although
        // they hold no id.
        QTest::newRow("empty") << QByteArray("<D><State></State></D>") << QByteArray();
        QTest::newRow("only spaces") << QByteArray("<D><State>  </State></D>")
                                     << QByteArray("<D><State></State></D>");
        // "States" begins with "State", so the name has to be matched to its end.
        QTest::newRow("other name") << QByteArray("<D><States>1</States></D>") << QByteArray();
    }

    void cutsOnlyPlainStateTexts()
    {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, text);
        StateTexts texts;
        texts.cut(document);
        QCOMPARE(texts.hasCuts(), !text.isEmpty());
        QCOMPARE(texts.text(), text.isEmpty() ? document : text);
    }

    // Offsets and columns count UTF-16 units of the text the reader reads,
    // as the reader does.
    void findsTheCutsByTheReadersOffset()
    {
        // "é" is one unit, the emoji two; the byte order mark none.
        const QByteArray document = "\xEF\xBB\xBF<D n=\"\xC3\xA9\xF0\x9F\x98\x80\">\r\n<State>1 22 </State>"
                                    "<State>3</State>\n<E/><State> 4</State></D>";
        StateTexts texts;
        texts.cut(document);
        // QBuffer works on this array in place, so it needs a named, writable copy that outlives
        // the reader.
        QByteArray text = texts.text();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        std::vector<int> ids;
        std::vector<int64_t> columns;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("State")) {
                StateTexts::Cells cells;
                // After a start element the offset is just past its ">", which is where the text
                // was cut. The ids are handed out once, so a second call with the same offset must
                // fail.
                QVERIFY(texts.take(reader.characterOffset(), cells));
                QVERIFY(!texts.take(reader.characterOffset(), cells));
                for (uint64_t i = 0; i < cells.count; ++i)
                    ids.push_back(cells.ids[i]);
            }
            if (reader.isEndElement())
                columns.push_back(texts.documentColumn(reader.characterOffset(), reader.columnNumber()));
        }
        QVERIFY(!reader.hasError());
        QCOMPARE(ids, (std::vector<int>{1, 22, 3, 4}));
        // Just past each end tag in the document: line 2 holds cut texts of
        // 5 and 1 characters, line 3 one of 2.
        QCOMPARE(columns, (std::vector<int64_t>{20, 36, 4, 21, 25}));
        StateTexts::Cells cells;
        // Offset 0 is the start of the document, where no text was cut.
        QVERIFY(!texts.take(0, cells));
    }

    // The parse gives the same ids for every chunk size and pool size.
    void parsesTheIds_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<std::vector<int>>("distinct");
        QTest::newRow("written") << QByteArray("1 3 4 1 ") << std::vector<int>{1, 3, 4, 1} << false
                                 << std::vector<int>{1, 3, 4};
        QTest::newRow("spaces around") << QByteArray("   7  7   0 ") << std::vector<int>{7, 7, 0} << false
                                       << std::vector<int>{7, 0};
        QTest::newRow("one word") << QByteArray("12") << std::vector<int>{12} << false << std::vector<int>{12};
        // Zeros in front do not count towards the limit, however long they make the word, and
        // 2147483647 itself is still accepted.
        QTest::newRow("leading zeros") << QByteArray("007 0000000000000000000002147483647 ")
                                       << std::vector<int>{7, 2147483647} << false << std::vector<int>{7, 2147483647};
        // An id above 2147483647 becomes 0 but keeps its place, sets tooLarge and is left out of
        // the distinct ids, so 5 stands there alone.
        QTest::newRow("above the limit") << QByteArray("5 2147483648 99999999999999999999999 5")
                                         << std::vector<int>{5, 0, 0, 5} << true << std::vector<int>{5};
        // 9 and 2 come back after other ids, so what separate chunks find must be merged in text
        // order and without repeats to give 9, 2, 1.
        QTest::newRow("first appearance across chunks")
            << QByteArray("9 9 9 9 9 9 2 2 2 2 2 9 9 9 9 9 1 1 1 2 2 2 ") << std::vector<int>{9, 9, 9, 9, 9, 9, 2, 2, 2, 2, 2,
                                                                                                9, 9, 9, 9, 9, 1, 1, 1, 2, 2, 2}
            << false << std::vector<int>{9, 2, 1};
    }

    void parsesTheIds()
    {
        QFETCH(QByteArray, state);
        QFETCH(std::vector<int>, ids);
        QFETCH(bool, tooLarge);
        QFETCH(std::vector<int>, distinct);
        for (const int threads : {1, 3, 8}) {
            PoolSize pool(threads);
            // The small sizes put chunk bounds inside the short rows too, while 65536 is more than
            // the length of any row, so one chunk holds it.
            for (const size_t chunk : {size_t(1), size_t(3), size_t(7), size_t(1) << 16}) {
                StateTexts texts(chunk);
                texts.cut("<D><State>" + state + "</State></D>");
                QVERIFY(texts.hasCuts());
                StateTexts::Cells cells;
                // The D tag takes 3 characters and the State start tag 7, so the text was cut at
                // offset 10.
                QVERIFY(texts.take(10, cells));
                const QString where = QString("pool %1, chunk %2").arg(threads).arg(chunk);
                QVERIFY2(std::vector<int>(cells.ids.get(), cells.ids.get() + cells.count) == ids, qPrintable(where));
                QVERIFY2(cells.tooLarge == tooLarge, qPrintable(where));
                QVERIFY2(std::vector<int>(cells.distinct.begin(), cells.distinct.end()) == distinct,
                         qPrintable(where));
            }
        }
    }

    // A device is read from its position; one that cannot be read ahead is
    // left where it was.
    void readsTheRestOfADevice()
    {
        // seek(2) passes over the two leading bytes; if they were read, they would show up in
        // text().
        QByteArray bytes = "xx<D><State>4 5</State></D>";
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(2);
        StateTexts texts;
        QVERIFY(texts.read(buffer));
        QCOMPARE(texts.text(), QByteArray("<D><State></State></D>"));

        // The ids do not fit: the text stays for the reader.
        MemoryLimit limit(7);
        // Two ids need 2 * 4 = 8 bytes, one more than the limit. The limit is set only after the
        // first half of the test has read its ids.
        StateTexts short_;
        short_.cut("<D><State>4 5</State></D>");
        QVERIFY(!short_.hasCuts());
    }
};

// The tests need no window system, so they run on a QCoreApplication. The .moc file has to be
// included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestStateTexts)
#include "tst_statetexts.moc"
