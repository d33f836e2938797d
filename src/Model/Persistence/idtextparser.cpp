#include "Model/Persistence/idtextparser.h"

#include "Util/logcategories.h"
#include "Util/slabpartition.h"
#include "Util/textchunks.h"

#include <QIODevice>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Model {
namespace Persistence {

namespace {

// A word cut at a block's end is carried into the next block shortened to at
// most this: its leading zeros dropped and, past 20 digits, its further
// digits (it exceeds every limit either way), or one character when it holds
// anything but digits. Its meaning stays the same.
const size_t MaxCarry = 24;

// ' ' and '\t', '\n', '\v', '\f', '\r'.
inline bool isSpace(unsigned char c)
{
    return c == ' ' || unsigned(c - '\t') < 5u;
}

inline bool isDigit(unsigned char c)
{
    return unsigned(c - '0') < 10u;
}

size_t shortenCarry(char *text, size_t size)
{
    const char *end = text + size;
    if (std::find_if(text, text + size, [](char c) { return !isDigit(static_cast<unsigned char>(c)); }) != end) {
        text[0] = *std::find_if(text, text + size, [](char c) { return !isDigit(static_cast<unsigned char>(c)); });
        return 1;
    }
    size_t zeros = 0;
    while (zeros + 1 < size && text[zeros] == '0')
        ++zeros;
    const size_t kept = std::min<size_t>(size - zeros, 21);
    std::memmove(text, text + zeros, kept);
    return kept;
}

// What one chunk of a block holds and, in the second pass, what it parsed.
struct Chunk
{
    size_t begin = 0;
    size_t end = 0;
    uint64_t words = 0;
    uint64_t first = 0;
    bool bad = false;
    // Just past the record's last id, when this chunk holds it.
    size_t lastEnd = 0;
    bool holdsLast = false;
    // The index after the last id parsed.
    uint64_t parsed = 0;
};

// Parses the ids of chunk c from its first index on, up to count.
void parseChunk(Chunk &c, const char *text, uint64_t count, uint64_t limit, int32_t *values)
{
    uint64_t index = c.first;
    size_t i = c.begin;
    const size_t end = c.end;
    while (index < count) {
        // The common case: one space, one digit and white space.
        if (i + 2 < end && text[i] == ' ' && isDigit(static_cast<unsigned char>(text[i + 1]))
            && isSpace(static_cast<unsigned char>(text[i + 2]))) {
            values[index++] = int32_t(text[i + 1] - '0');
            i += 2;
            if (index == count) {
                c.holdsLast = true;
                c.lastEnd = i;
            }
            continue;
        }
        while (i < end && isSpace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == end)
            break;
        uint64_t value = 0;
        for (; i < end; ++i) {
            const unsigned char d = static_cast<unsigned char>(text[i]);
            if (!isDigit(d))
                break;
            value = value * 10 + (d - '0');
            if (value > limit) {
                c.bad = true;
                return;
            }
        }
        if (i < end && !isSpace(static_cast<unsigned char>(text[i]))) {
            c.bad = true;
            return;
        }
        values[index++] = int32_t(value);
        if (index == count) {
            c.holdsLast = true;
            c.lastEnd = i;
        }
    }
    c.parsed = index;
}

} // namespace

IdTextParser::IdTextParser(size_t block, size_t minimumChunk)
    : blockBytes(std::max<size_t>(block, 1)), minimumChunkBytes(std::max<size_t>(minimumChunk, 1))
{
}

bool IdTextParser::parse(const char *head, size_t headSize, QIODevice &device, unsigned count, uint64_t limit,
                         int32_t *values) const
{
    const unsigned threads = unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    // A megabyte per thread: a block that stays in the caches when there
    // are few of them.
    const size_t block = std::min(blockBytes, size_t(threads) << 20);
    const size_t capacity = std::max(block, headSize) + MaxCarry;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
    if (!buffer) {
        qCDebug(Util::lcModel) << "Model/Persistence/idtextparser" << __LINE__ << Q_FUNC_INFO
                               << "no memory for the text buffer";
        return false;
    }
    char *const text = buffer.get();
    if (headSize)
        std::memcpy(text, head, headSize);
    size_t have = headSize;
    bool atEnd = false;
    uint64_t done = 0;
    // Where the white space after the last id starts, once it is parsed.
    bool trailing = count == 0;
    size_t from = 0;
    std::vector<Chunk> chunks;
    for (;;) {
        while (have < capacity && !atEnd) {
            const qint64 got = device.read(text + have, qint64(capacity - have));
            if (got <= 0)
                atEnd = true;
            else
                have += size_t(got);
        }
        if (trailing) {
            for (size_t i = from; i < have; ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (c == '\n')
                    return true;
                if (!isSpace(c))
                    return false;
            }
            if (atEnd)
                return true;
            have = 0;
            from = 0;
            continue;
        }
        // Only words that end inside the block are parsed; the last one
        // may go on in the next.
        size_t parsed = have;
        if (!atEnd) {
            while (parsed && !isSpace(static_cast<unsigned char>(text[parsed - 1])))
                --parsed;
        }
        const std::vector<size_t> ends =
            Util::TextChunks::ends(reinterpret_cast<const unsigned char *>(text), parsed, minimumChunkBytes, isSpace);
        const size_t chunkCount = ends.size();
        chunks.assign(chunkCount, Chunk());
        for (size_t k = 0; k < chunkCount; ++k) {
            chunks[k].begin = k ? ends[k - 1] : 0;
            chunks[k].end = ends[k];
        }
        Chunk *const chunk = chunks.data();
        // Each chunk starts after white space, so a word starts wherever a
        // character other than white space follows white space or the start.
        uint64_t first = done;
        if (chunkCount > 1) {
            Util::SlabPartition::forEachSlab(int(chunkCount), [=](int k0, int k1) {
                for (int k = k0; k < k1; ++k) {
                    uint64_t words = 0;
                    bool space = true;
                    for (size_t i = chunk[k].begin; i < chunk[k].end; ++i) {
                        const bool s = isSpace(static_cast<unsigned char>(text[i]));
                        words += space && !s;
                        space = s;
                    }
                    chunk[k].words = words;
                }
            });
        }
        for (size_t k = 0; k < chunkCount; ++k) {
            chunks[k].first = first;
            first += chunks[k].words;
        }
        if (chunkCount == 1) {
            // One chunk needs no count: its first id is known.
            parseChunk(chunk[0], text, count, limit, values);
            first = chunk[0].parsed;
        } else {
            Util::SlabPartition::forEachSlab(int(chunkCount), [=](int k0, int k1) {
                for (int k = k0; k < k1; ++k)
                    parseChunk(chunk[k], text, count, limit, values);
            });
        }
        for (const Chunk &c : chunks) {
            if (c.bad)
                return false;
            if (c.holdsLast) {
                trailing = true;
                from = c.lastEnd;
            }
        }
        if (trailing)
            continue;
        done = first;
        if (atEnd)
            return false;
        const size_t carry = have - parsed;
        std::memmove(text, text + parsed, carry);
        have = carry ? shortenCarry(text, carry) : 0;
    }
}

} // namespace Persistence
} // namespace Model
