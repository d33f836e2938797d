#include "Model/Persistence/undorecord.h"

#include "Model/Automaton/voxel.h"
#include "Util/memorybudget.h"

#include <QByteArray>
#include <QDebug>
#include <QIODevice>

#include <cstring>
#include <new>

namespace Model {
namespace Persistence {

namespace {

const int ChunkSize = 1 << 20;
const uint64_t MaxMaterialId = 2147483647u;

inline bool isSpace(int c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Appends the decimal digits of v at out; returns the end.
inline char *putNumber(char *out, uint32_t v)
{
    char digits[10];
    int k = 0;
    do {
        digits[k++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (k)
        *out++ = digits[--k];
    return out;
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

// A buffer of count ids, or false when it does not fit into the memory
// available or cannot be allocated (the vector's own allocation throws).
bool allocate(std::vector<int32_t> &values, unsigned count)
{
    bool allocated = Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(count, sizeof(int32_t)));
    if (allocated) {
        try {
            values.resize(count);
        } catch (const std::bad_alloc &) {
            allocated = false;
        }
    }
    if (!allocated)
        qDebug() << "Model/Persistence/undorecord" << __LINE__ << Q_FUNC_INFO << "not enough memory for"
                 << count << "ids";
    return allocated;
}

} // namespace

bool UndoRecord::write(QIODevice &device, const QString &name, int id,
                       const Model::Automaton::Voxel *cells, unsigned count)
{
    QByteArray buffer(ChunkSize + 64, Qt::Uninitialized);
    char *const start = buffer.data();
    char *const limit = start + ChunkSize;
    const QByteArray head = name.toLocal8Bit() + ' ' + QByteArray::number(id);
    if (device.write(head) != head.size())
        return false;
    char *out = start;
    for (unsigned i = 0; i < count; ++i) {
        *out++ = ' ';
        out = putNumber(out, uint32_t(cells[i].material));
        if (out >= limit) {
            if (device.write(start, out - start) != out - start)
                return false;
            out = start;
        }
    }
    *out++ = '\n';
    return device.write(start, out - start) == out - start;
}

bool UndoRecord::read(QIODevice &device, const QString &name, int id, unsigned count,
                      std::vector<int32_t> &ids)
{
    ids.clear();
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
    std::vector<int32_t> values;
    if (!allocate(values, count))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        in.skipSpace();
        uint64_t value = 0;
        if (in.peek() < 0 || !in.number(MaxMaterialId, value))
            return false;
        values[i] = int32_t(value);
    }
    int c;
    while ((c = in.peek()) >= 0 && c != '\n' && isSpace(c))
        ++in.p;
    if (c >= 0 && c != '\n')
        return false;
    ids.swap(values);
    return true;
}

} // namespace Persistence
} // namespace Model
