#include "Model/Persistence/undorecord.h"

#include "Model/Automaton/voxel.h"
#include "Model/Persistence/decimaltext.h"
#include "Model/Persistence/idtextparser.h"
#include "Util/logcategories.h"
#include "Util/memorybudget.h"
#include "Util/slabpartition.h"

#include <QByteArray>
#include <QIODevice>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace Model {
namespace Persistence {

namespace {

const int ChunkSize = 1 << 20;
// Cells of one block of record text formatted by one pool task.
const unsigned BlockCells = 1u << 17;
const uint64_t MaxMaterialId = 2147483647u;

// ' ' and '\t', '\n', '\v', '\f', '\r'.
inline bool isSpace(int c)
{
    return c == ' ' || unsigned(c - '\t') < 5u;
}

// The device read in large chunks; p and end frame the unread bytes.
class Input
{
public:
    explicit Input(QIODevice &d) : device(d), buffer(ChunkSize, Qt::Uninitialized), p(nullptr), end(nullptr) {}

    bool fill()
    {
        const qint64 got = device.read(buffer.data(), buffer.size());
        p = buffer.constData();
        end = p + (got > 0 ? got : 0);
        return got > 0;
    }

    // The next byte, or -1 at the end.
    int peek()
    {
        if (p == end && !fill())
            return -1;
        return static_cast<unsigned char>(*p);
    }

    void skipSpace()
    {
        int c;
        while ((c = peek()) >= 0 && isSpace(c))
            ++p;
    }

    // Past the next line break, or to the end.
    void skipLine()
    {
        for (;;) {
            if (p == end && !fill())
                return;
            const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            if (nl) {
                p = nl + 1;
                return;
            }
            p = end;
        }
    }

    // Reads one white-space-free word and tells whether it equals key.
    bool wordEquals(const QByteArray &key)
    {
        int matched = 0;
        bool same = true;
        int c;
        while ((c = peek()) >= 0 && !isSpace(c)) {
            if (same && matched < key.size() && key.at(matched) == char(c))
                ++matched;
            else
                same = false;
            ++p;
        }
        return same && matched == key.size();
    }

    // Reads one word as an unsigned decimal number no larger than limit.
    bool number(uint64_t limit, uint64_t &value)
    {
        value = 0;
        bool any = false;
        for (;;) {
            if (p == end && !fill())
                break;
            const char c = *p;
            if (c < '0' || c > '9')
                break;
            value = value * 10 + uint64_t(c - '0');
            if (value > limit)
                return false;
            any = true;
            ++p;
        }
        return any && (p == end || isSpace(static_cast<unsigned char>(*p)));
    }

    QIODevice &device;
    QByteArray buffer;
    const char *p;
    const char *end;
};

// A buffer of count ids, or null when it does not fit into the memory
// available or cannot be allocated. Its pages are faulted in on the pool
// rather than one by one as the serial parse reaches them.
std::unique_ptr<int32_t[]> allocate(unsigned count)
{
    std::unique_ptr<int32_t[]> values;
    if (Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(count, sizeof(int32_t))))
        values.reset(new (std::nothrow) int32_t[count]);
    if (!values) {
        qCDebug(Util::lcModel) << "Model/Persistence/undorecord" << __LINE__ << Q_FUNC_INFO << "not enough memory for"
                               << count << "ids";
        return values;
    }
    int32_t *const data = values.get();
    const size_t perPage = 4096 / sizeof(int32_t);
    const size_t pages = (size_t(count) + perPage - 1) / perPage;
    Util::SlabPartition::forEachSlab(int(pages), [=](int p0, int p1) {
        for (size_t p = size_t(p0); p < size_t(p1); ++p)
            data[p * perPage] = 0;
    });
    return values;
}

} // namespace

bool UndoRecord::write(QIODevice &device, const QString &name, int id,
                       const Model::Automaton::Voxel *cells, unsigned count)
{
    const QByteArray head = name.toLocal8Bit() + ' ' + QByteArray::number(id);
    if (device.write(head) != head.size())
        return false;
    // Rounds of blocks formatted on the pool, then written in order; the
    // buffers are kept for the whole record.
    const unsigned threads = unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const unsigned blocks = count <= BlockCells ? 1u : 2u * threads;
    // Room for the longest ids; only the pages the text reaches are touched.
    const size_t blockBytes = size_t(BlockCells) * 11;
    std::unique_ptr<char[]> text(new (std::nothrow) char[blocks * blockBytes]);
    if (!text) {
        qCDebug(Util::lcModel) << "Model/Persistence/undorecord" << __LINE__ << Q_FUNC_INFO
                               << "no memory for the text buffers";
        return false;
    }
    std::vector<size_t> lengths(blocks, 0);
    const uint64_t roundCells = uint64_t(blocks) * BlockCells;
    for (uint64_t start = 0; start < count; start += roundCells) {
        const unsigned used = unsigned(std::min<uint64_t>(blocks, (count - start + BlockCells - 1) / BlockCells));
        Util::SlabPartition::forEachSlab(int(used), [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b) {
                const uint64_t first = start + uint64_t(b) * BlockCells;
                const uint64_t last = std::min<uint64_t>(count, first + BlockCells);
                char *const begin = text.get() + size_t(b) * blockBytes;
                char *out = begin;
                for (uint64_t i = first; i < last; ++i) {
                    *out++ = ' ';
                    out = DecimalText::writeUnsigned(out, uint32_t(cells[i].material));
                }
                lengths[size_t(b)] = size_t(out - begin);
            }
        });
        for (unsigned b = 0; b < used; ++b)
            if (device.write(text.get() + size_t(b) * blockBytes, qint64(lengths[b])) != qint64(lengths[b]))
                return false;
    }
    return device.write("\n", 1) == 1;
}

bool UndoRecord::read(QIODevice &device, const QString &name, int id, unsigned count,
                      std::unique_ptr<int32_t[]> &ids)
{
    ids.reset();
    const QByteArray key = name.toLocal8Bit();
    Input in(device);
    for (;;) {
        in.skipSpace();
        if (in.peek() < 0)
            return false;
        if (!in.wordEquals(key)) {
            in.skipLine();
            continue;
        }
        in.skipSpace();
        uint64_t recordId = 0;
        if (id < 0 || !in.number(uint64_t(id), recordId) || recordId != uint64_t(id)) {
            in.skipLine();
            continue;
        }
        break;
    }
    // The first record under the key is the one; it is taken whole or not at all.
    std::unique_ptr<int32_t[]> values = allocate(count);
    if (!values || !IdTextParser().parse(in.p, size_t(in.end - in.p), device, count, MaxMaterialId, values.get()))
        return false;
    ids.swap(values);
    return true;
}

} // namespace Persistence
} // namespace Model
