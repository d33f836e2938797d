/*
 * Turns a text of decimal words into ids in two passes over its chunks, in parallel when there are
 * several. The first pass counts the words of each chunk, and a running sum over the counts gives
 * each chunk the index of its first word. The second pass can then write into the one values array
 * without locks, because the chunks fill separate ranges of it. The chunks must be numbered, by
 * count or number, before parse, and the caller finds errors and the end of the ids in the chunks'
 * fields.
 */
#include "Model/Persistence/idchunks.h"

#include "Util/slabpartition.h"
#include "Util/textchunks.h"

#include <climits>
#include <functional>
#include <unordered_set>

namespace Model {
namespace Persistence {

namespace {

inline bool isDigit(unsigned char c)
{
    // A byte below '0' wraps to a large unsigned value, so one comparison checks both ends of the
    // range.
    return unsigned(c - '0') < 10u;
}

inline bool isSpace(unsigned char c)
{
    return c == ' ';
}

inline bool isWhiteSpace(unsigned char c)
{
    return c == ' ' || unsigned(c - '\t') < 5u;
}

typedef bool (*IsSeparator)(unsigned char);

// Each chunk starts after a separator, so a word starts wherever a character
// other than a separator follows one or the start.
template <IsSeparator separator>
void countChunk(IdChunks::Chunk &c, const unsigned char *text)
{
    uint64_t words = 0;
    unsigned other = 0;
    unsigned after = 1;
    for (size_t i = c.begin; i < c.end; ++i) {
        const unsigned char b = text[i];
        const unsigned s = separator(b);
        other |= !(s | unsigned(isDigit(b)));
        // Adds one where a word starts, without a branch: in " 12 7" that is at the 1 and at the
        // 7, which makes two words.
        words += after & !s;
        after = s;
    }
    c.words = words;
    c.otherBytes = other != 0;
}

struct Parse
{
    // An index in the whole text, not a number of words per chunk: a chunk whose first word is at
    // or past it parses nothing.
    uint64_t count;
    uint64_t limit;
    bool refuse;
    bool collectDistinct;
    int32_t *values;
};

template <IsSeparator separator>
void parseChunk(IdChunks::Chunk &c, const unsigned char *text, const Parse &p)
{
    uint64_t index = c.first;
    size_t i = c.begin;
    const size_t end = c.end;
    std::unordered_set<uint32_t> seen;
    uint32_t last = UINT32_MAX;
    const auto store = [&](uint32_t id, bool known) {
        p.values[index++] = int32_t(id);
        // last spares the set a lookup for each repeat in a run of equal ids.
        if (known && p.collectDistinct && id != last) {
            last = id;
            if (seen.insert(id).second)
                c.distinct.push_back(id);
        }
        if (index == p.count) {
            c.holdsLast = true;
            c.lastEnd = i;
        }
    };
    while (index < p.count) {
        // The common case: a space, one digit and a separator.
        if (i + 2 < end && text[i] == ' ' && isDigit(text[i + 1]) && separator(text[i + 2])) {
            // i moves before store is called, because store records it as lastEnd. It stops on the
            // separator, which may be the space that opens the next word.
            i += 2;
            store(uint32_t(text[i - 1] - '0'), true);
            continue;
        }
        while (i < end && separator(text[i]))
            ++i;
        if (i == end)
            break;
        uint64_t value = 0;
        for (; i < end && isDigit(text[i]); ++i) {
            // Saturates above the limit; the exact value no longer matters.
            if (value <= p.limit)
                value = value * 10 + unsigned(text[i] - '0');
        }
        // Catches "12x" as well as "x", which has no digits at all.
        if (i < end && !separator(text[i])) {
            c.bad = true;
            return;
        }
        if (value > p.limit) {
            if (p.refuse) {
                c.bad = true;
                return;
            }
            c.tooLarge = true;
            store(0, false);
            continue;
        }
        // A 0 written in the text is collected as distinct, unlike the 0 stored for a word above
        // the limit.
        store(uint32_t(value), true);
    }
    c.parsed = index;
}

void eachChunk(std::vector<IdChunks::Chunk> &chunks, const std::function<void(IdChunks::Chunk &)> &task)
{
    if (chunks.size() == 1) {
        task(chunks[0]);
        return;
    }
    IdChunks::Chunk *const chunk = chunks.data();
    Util::SlabPartition::forEachSlab(int(chunks.size()), [&](int k0, int k1) {
        for (int k = k0; k < k1; ++k)
            task(chunk[k]);
    });
}

} // namespace

IdChunks::IdChunks(const char *t, size_t size, size_t minimumChunkBytes, Separators s)
    : text(reinterpret_cast<const unsigned char *>(t)), separators(s)
{
    const std::vector<size_t> ends = Util::TextChunks::ends(
        text, size, minimumChunkBytes, s == Separators::Space ? isSpace : isWhiteSpace);
    pieces.resize(ends.size());
    for (size_t k = 0; k < ends.size(); ++k) {
        pieces[k].begin = k ? ends[k - 1] : 0;
        pieces[k].end = ends[k];
    }
}

uint64_t IdChunks::count(uint64_t first)
{
    const unsigned char *const bytes = text;
    if (separators == Separators::Space)
        eachChunk(pieces, [bytes](Chunk &c) { countChunk<isSpace>(c, bytes); });
    else
        eachChunk(pieces, [bytes](Chunk &c) { countChunk<isWhiteSpace>(c, bytes); });
    // With first 10 and chunks of 3, 5 and 2 words, the chunks start at 10, 13 and 18, and 20 is
    // returned.
    for (Chunk &c : pieces) {
        c.first = first;
        first += c.words;
    }
    return first;
}

void IdChunks::number(uint64_t first)
{
    // This shortcut leaves words and otherBytes unset, so holdsOtherBytes tells nothing after it.
    if (pieces.size() == 1)
        pieces[0].first = first;
    else
        count(first);
}

bool IdChunks::holdsOtherBytes() const
{
    for (const Chunk &c : pieces) {
        if (c.otherBytes)
            return true;
    }
    return false;
}

void IdChunks::parse(uint64_t count, uint64_t limit, OverLimit overLimit, bool collectDistinct, int32_t *values)
{
    const unsigned char *const bytes = text;
    const Parse p = {count, limit, overLimit == OverLimit::Refuse, collectDistinct, values};
    if (separators == Separators::Space)
        eachChunk(pieces, [bytes, &p](Chunk &c) { parseChunk<isSpace>(c, bytes, p); });
    else
        eachChunk(pieces, [bytes, &p](Chunk &c) { parseChunk<isWhiteSpace>(c, bytes, p); });
}

std::vector<uint32_t> IdChunks::distinct() const
{
    std::vector<uint32_t> result;
    // The chunks are walked in text order, so lists of 5, 2 and 2, 9 give 5, 2, 9 wherever the
    // text was cut.
    std::unordered_set<uint32_t> seen;
    for (const Chunk &c : pieces) {
        for (const uint32_t id : c.distinct) {
            if (seen.insert(id).second)
                result.push_back(id);
        }
    }
    return result;
}

} // namespace Persistence
} // namespace Model
