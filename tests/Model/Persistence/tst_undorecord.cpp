/*
 * Checks the text records in which the material ids of a volume are kept for undo: a name, a
 * record number and one id per cell. The helpers turn ids into voxels for writing and, for
 * reading, check that the returned flag and the id buffer agree. The tests cover the exact bytes,
 * the search for a record among others, the layouts the reader takes or refuses, records longer
 * than one read chunk, formatting on several threads, and lack of memory. Reading starts at the
 * current position of the device, so tests that read twice seek in between.
 */
#include "Model/Automaton/voxel.h"
#include "Model/Persistence/undorecord.h"
#include "memorylimit.h"

#include <QBuffer>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <vector>

using Model::Automaton::Voxel;
using Model::Persistence::UndoRecord;

// The tables of test data store their values by metatype, and this declares one for the lists of
// ids.
Q_DECLARE_METATYPE(std::vector<int32_t>)

namespace {

// The writer takes voxels, not numbers, so each id is wrapped in one. The order of the ids is the
// order of the cells.
std::vector<Voxel> voxels(const std::vector<int32_t> &ids)
{
    std::vector<Voxel> cells;
    for (int32_t id : ids)
        cells.push_back(Voxel(id));
    return cells;
}

QByteArray written(const QString &name, int id, const std::vector<int32_t> &ids)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const std::vector<Voxel> cells = voxels(ids);
    // The text returned on failure can't be mistaken for a record, so a failed write never equals
    // the expected bytes.
    if (!UndoRecord::write(buffer, name, id, cells.data(), unsigned(cells.size())))
        return QByteArray("write failed");
    return buffer.data();
}

// The ids read, or none when the record is refused (the buffer then stays null).
bool readRecord(QIODevice &device, const QString &name, int id, unsigned count, std::vector<int32_t> &read)
{
    // Starts out non-null on purpose: a refused read has to clear it, and a buffer left as it was
    // would show.
    std::unique_ptr<int32_t[]> ids(new int32_t[1]);
    const bool loaded = UndoRecord::read(device, name, id, count, ids);
    // Copies exactly count values, the length the reader was asked for, since the bare array
    // doesn't know its own size.
    read = loaded && ids ? std::vector<int32_t>(ids.get(), ids.get() + count) : std::vector<int32_t>();
    // A buffer left over after a refusal, or missing after a success, turns the answer.
    return loaded == bool(ids) ? loaded : !loaded;
}

} // namespace

class TestUndoRecord : public QObject
{
    Q_OBJECT

private slots:
    void writesOneLine()
    {
        // The first number is the record number and the others are the ids, so this record holds
        // two cells, 1 and 3.
        QCOMPARE(written("Doping", 0, {1, 3}), QByteArray("Doping 0 1 3\n"));
        QCOMPARE(written("MooreFilmEtch", 12, {0, 2147483647, 16}),
                 QByteArray("MooreFilmEtch 12 0 2147483647 16\n"));
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        // The number of cells the caller expects. A record with fewer or more ids than this is
        // refused.
        QTest::addColumn<unsigned>("count");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<std::vector<int32_t>>("ids");

        const QByteArray two = "Doping 0 1 1 1\nDoping 1 4 0 16\n";
        QTest::newRow("second of two records") << two << "Doping" << 1 << 3u << true << std::vector<int32_t>{4, 0, 16};
        QTest::newRow("first of two records") << two << "Doping" << 0 << 3u << true << std::vector<int32_t>{1, 1, 1};
        QTest::newRow("no record of the id") << two << "Doping" << 2 << 3u << false << std::vector<int32_t>{};
        QTest::newRow("other record name") << two << "Electroplating" << 0 << 3u << false << std::vector<int32_t>{};
        // The name has to match as a whole word. DopingX has the same number and three ids, and
        // would otherwise be returned first.
        QTest::newRow("name is only a prefix") << QByteArray("DopingX 0 5 5 5\nDoping 0 6 6 6\n") << "Doping" << 0 << 3u
                                               << true << std::vector<int32_t>{6, 6, 6};
        QTest::newRow("empty file") << QByteArray() << "Doping" << 0 << 3u << false << std::vector<int32_t>{};
        QTest::newRow("short record") << QByteArray("Doping 0 1 2\n") << "Doping" << 0 << 3u << false
                                      << std::vector<int32_t>{};
        // After 1 and 2 the reader meets the next record's name. It must refuse there and not fill
        // the third cell from that record.
        QTest::newRow("short record before the next") << QByteArray("Doping 0 1 2\nDoping 1 5 5 5\n") << "Doping" << 0
                                                      << 3u << false << std::vector<int32_t>{};
        // Three ids could be read, but a fourth follows, so the record belongs to a volume of
        // another size.
        QTest::newRow("record of a larger volume") << QByteArray("Doping 0 1 2 3 4\n") << "Doping" << 0 << 3u << false
                                                   << std::vector<int32_t>{};
        // The search ends at the first record with this name and number. The second one would fit,
        // but is not tried.
        QTest::newRow("first matching record only") << QByteArray("Doping 0 1 2\nDoping 0 1 2 3\n") << "Doping" << 0
                                                    << 3u << false << std::vector<int32_t>{};
        QTest::newRow("id above the limit") << QByteArray("Doping 0 1 2147483648 3\n") << "Doping" << 0 << 3u << false
                                            << std::vector<int32_t>{};
        QTest::newRow("largest id") << QByteArray("Doping 0 1 2147483647 3\n") << "Doping" << 0 << 3u << true
                                    << std::vector<int32_t>{1, 2147483647, 3};
        QTest::newRow("not a number") << QByteArray("Doping 0 1 x 3\n") << "Doping" << 0 << 3u << false
                                      << std::vector<int32_t>{};
        QTest::newRow("negative id") << QByteArray("Doping 0 1 -2 3\n") << "Doping" << 0 << 3u << false
                                     << std::vector<int32_t>{};
        // A line break separates values like a space does, so 1 from the first line and 2 and 3
        // from the second make one record.
        QTest::newRow("values over a line break") << QByteArray("Doping 0 1\n2 3\n") << "Doping" << 0 << 3u << true
                                                  << std::vector<int32_t>{1, 2, 3};
        // Blank lines and a foreign line are passed over, and the end of the file closes the last
        // id as a line break would.
        QTest::newRow("crlf and no final break") << QByteArray("\n\nX 9\r\nDoping 0 7 8 9\r\nDoping 1 1 2 3")
                                                 << "Doping" << 1 << 3u << true << std::vector<int32_t>{1, 2, 3};
        QTest::newRow("trailing spaces") << QByteArray("Doping 0 7 8 9   \n") << "Doping" << 0 << 3u << true
                                         << std::vector<int32_t>{7, 8, 9};
        // The break lies between the name and its number, and still 0 is taken as the number and 1
        // 2 3 as the ids. The complete record after it is not reached.
        QTest::newRow("key over its line") << QByteArray("Doping\n0 1 2 3\nDoping 0 4 5 6\n") << "Doping" << 0 << 3u
                                           << true << std::vector<int32_t>{1, 2, 3};
    }

    void reads()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(unsigned, count);
        QFETCH(bool, loaded);
        QFETCH(std::vector<int32_t>, ids);

        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // No row expects 42, so a list that was not overwritten fails the comparison.
        std::vector<int32_t> read{42};
        QCOMPARE(readRecord(buffer, name, id, count, read), loaded);
        QCOMPARE(read, ids);
    }

    // Records far larger than one read chunk, written after one another.
    void roundTripsLargeRecords()
    {
        std::vector<int32_t> a(700000), b(700000);
        for (size_t i = 0; i < a.size(); ++i) {
            // Spreads the values over the range up to 2147483646, so many ids have nine or ten
            // digits. For i = 1 the result is 506952114.
            a[i] = int32_t((i * 2654435761u) % 2147483647u);
            b[i] = int32_t(i % 17);
        }
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        const std::vector<Voxel> ca = voxels(a), cb = voxels(b);
        QVERIFY(UndoRecord::write(buffer, "IsotropicEtching", 3, ca.data(), unsigned(ca.size())));
        // The writer leaves the device behind its record, so this is the offset at which the next
        // one begins.
        const qint64 second = buffer.pos();
        QVERIFY(UndoRecord::write(buffer, "IsotropicEtching", 4, cb.data(), unsigned(cb.size())));

        std::vector<int32_t> read;
        buffer.seek(0);
        // The second record is asked for first, so the search has to get past the long first one.
        QVERIFY(readRecord(buffer, "IsotropicEtching", 4, unsigned(b.size()), read));
        QVERIFY(read == b);
        buffer.seek(0);
        QVERIFY(readRecord(buffer, "IsotropicEtching", 3, unsigned(a.size()), read));
        QVERIFY(read == a);
        // From a known offset the record is the first line read.
        buffer.seek(second);
        QVERIFY(readRecord(buffer, "IsotropicEtching", 4, unsigned(b.size()), read));
        QVERIFY(read == b);
        buffer.seek(second);
        // Record 3 lies before this offset. The reader goes forward only and must not find it.
        QVERIFY(!readRecord(buffer, "IsotropicEtching", 3, unsigned(a.size()), read));
    }

    // Formatted in blocks on the pool: the bytes are those of one id after
    // another, whatever the thread count, over many blocks and rounds.
    void writesTheSameBytesOnEveryPool_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("two threads") << 2;
        QTest::newRow("all threads") << QThread::idealThreadCount();
    }

    void writesTheSameBytesOnEveryPool()
    {
        QFETCH(int, threads);
        // The count is odd, so no even block size divides it and the last block is then only
        // partly filled.
        std::vector<int32_t> ids(300007);
        QByteArray expected = "Oxidation 7";
        for (size_t i = 0; i < ids.size(); ++i) {
            // Each fifth id can have up to ten digits and the others have one, so blocks with the
            // same number of ids differ in length. The modulus keeps the largest value at
            // 2147483647, which still fits.
            ids[i] = i % 5 == 0 ? int32_t((i * 2654435761u) % 2147483648u) : int32_t(i % 3);
            expected += ' ' + QByteArray::number(ids[i]);
        }
        expected += '\n';
        // The pool is shared by the whole process. Its old limit is put back before the check,
        // because a failed QVERIFY returns at once.
        const int before = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const QByteArray bytes = written("Oxidation", 7, ids);
        QThreadPool::globalInstance()->setMaxThreadCount(before);
        QVERIFY(bytes == expected);
    }

    // Ids over many read chunks, with every separator the reader takes and
    // leading zeros, the chunk ends falling at several places in them.
    void readsAnyLayoutOverChunkEnds_data()
    {
        // Number of extra bytes in front of the record. Each one moves the whole text on by a
        // byte, so the chunk ends fall on other characters.
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("fault");
        for (int shift = 0; shift < 4; ++shift)
            QTest::newRow(qPrintable(QStringLiteral("shift %1").arg(shift))) << shift << false;
        QTest::newRow("a letter in the second chunk") << 0 << true;
    }

    void readsAnyLayoutOverChunkEnds()
    {
        QFETCH(int, shift);
        QFETCH(bool, fault);
        const char *const separators[] = {" ", "  ", "\t", " \n", "\r\n ", "   "};
        const char *const prefixes[] = {"", "", "", "0", "000"};
        std::vector<int32_t> ids(300000);
        QByteArray file = QByteArray(shift, 'X') + "\nOxidation 7";
        for (size_t i = 0; i < ids.size(); ++i) {
            // Mixes ids of up to eight digits with single digits. As separator, prefix and length
            // repeat at different intervals, many combinations occur.
            ids[i] = i % 7 == 0 ? int32_t((i * 40503u) % 100000000u) : int32_t(i % 4);
            // The separator changes every three ids. For i = 9 it is a space and a line break, the
            // prefix is "000" and the id is 1, so the text is " \n0001" and must be read as 1.
            file += separators[(i / 3) % 6];
            file += prefixes[i % 5];
            file += QByteArray::number(ids[i]);
        }
        file += "\n";
        // Replaces one byte a little beyond the first 1048576. Whether it was a digit or a
        // separator, the letter makes the record invalid.
        if (fault)
            file[(1 << 20) + 1001] = 'x';
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        std::vector<int32_t> read;
        QCOMPARE(readRecord(buffer, "Oxidation", 7, unsigned(ids.size()), read), !fault);
        if (!fault)
            QVERIFY(read == ids);
    }

    // The id buffer asks the budget first; a record too large for it is
    // not read, and the caller's buffer is left empty.
    void readRefusedWhenMemoryIsShort()
    {
        QByteArray data = written("Doping", 0, {1, 2, 3, 4});
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        std::vector<int32_t> read{9};
        {
            // Four ids take 16 bytes, so 15 is the largest budget that must be refused and 16,
            // used below, the smallest that must do. The braces end each limit before the next one
            // starts.
            MemoryLimit limit(4 * sizeof(int32_t) - 1);
            QVERIFY(!readRecord(buffer, "Doping", 0, 4, read));
            QVERIFY(read.empty());
        }
        // The search begins at the current position, and the refused attempt may have moved it.
        buffer.seek(0);
        {
            MemoryLimit limit(4 * sizeof(int32_t));
            QVERIFY(readRecord(buffer, "Doping", 0, 4, read));
        }
        QVERIFY(read == (std::vector<int32_t>{1, 2, 3, 4}));
    }

    // A device opened for reading only rejects each write, which stands in for one that can take
    // no more data. The writer has to report this as false.
    void reportsAFullDevice()
    {
        QByteArray small;
        QBuffer device(&small);
        device.open(QIODevice::ReadOnly); // not writable
        const std::vector<Voxel> cells = voxels({1, 2});
        QVERIFY(!UndoRecord::write(device, "Doping", 0, cells.data(), 2));
    }
};

QTEST_GUILESS_MAIN(TestUndoRecord)
#include "tst_undorecord.moc"
