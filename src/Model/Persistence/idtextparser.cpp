#include "Model/Persistence/idtextparser.h"

#include "Model/Persistence/idchunks.h"
#include "Util/logcategories.h"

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
        IdChunks chunks(text, parsed, minimumChunkBytes, IdChunks::Separators::WhiteSpace);
        chunks.number(done);
        chunks.parse(count, limit, IdChunks::OverLimit::Refuse, false, values);
        for (const IdChunks::Chunk &c : chunks.chunks()) {
            if (c.bad)
                return false;
            if (c.holdsLast) {
                trailing = true;
                from = c.lastEnd;
            }
        }
        if (trailing)
            continue;
        done = chunks.chunks().back().parsed;
        if (atEnd)
            return false;
        const size_t carry = have - parsed;
        std::memmove(text, text + parsed, carry);
        have = carry ? shortenCarry(text, carry) : 0;
    }
}

} // namespace Persistence
} // namespace Model
