#ifndef MODEL_PERSISTENCE_IDCHUNKS_H
#define MODEL_PERSISTENCE_IDCHUNKS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Model {
namespace Persistence {

// A text of decimal ids between separators, cut into chunks that each start
// right after a separator (Util::TextChunks) and parsed on the pool in two
// passes: count the words of every chunk, then parse every chunk into its
// place. The result does not depend on the pool's size or on where the cuts
// fall.
class IdChunks
{
public:
    enum class Separators {
        Space,     // ' ' only
        WhiteSpace // ' ' and '\t', '\n', '\v', '\f', '\r'
    };
    // What a word worth more than the limit does.
    enum class OverLimit { Refuse, ReadAsZero };

    struct Chunk
    {
        size_t begin = 0;
        size_t end = 0;
        // The first pass: the words, and whether a byte is neither a digit
        // nor a separator.
        uint64_t words = 0;
        bool otherBytes = false;
        // The index of the chunk's first word in the whole text.
        uint64_t first = 0;
        // The second pass: a word that is no id, or refused above the limit.
        bool bad = false;
        // A word above the limit was read as 0.
        bool tooLarge = false;
        // Just past the last id wanted, when this chunk holds it.
        bool holdsLast = false;
        size_t lastEnd = 0;
        // The index after the last id parsed.
        uint64_t parsed = 0;
        // With collectDistinct, the ids the chunk parsed, each once, in the
        // order they first appear; ids read as 0 are not among them.
        std::vector<uint32_t> distinct;
    };

    IdChunks(const char *text, size_t size, size_t minimumChunkBytes, Separators separators);

    // The first pass: counts every chunk's words and numbers them from
    // first on; returns the index after the last word.
    uint64_t count(uint64_t first);
    // Numbers the chunks from first on; a single chunk needs no count.
    void number(uint64_t first);
    // After count: a byte other than a digit or a separator was met.
    bool holdsOtherBytes() const;

    // The second pass: parses the words of every numbered chunk into values
    // at their indices, up to index count.
    void parse(uint64_t count, uint64_t limit, OverLimit overLimit, bool collectDistinct, int32_t *values);

    const std::vector<Chunk> &chunks() const { return pieces; }
    // The distinct ids of all chunks, in the order they first appear.
    std::vector<uint32_t> distinct() const;

private:
    const unsigned char *text;
    Separators separators;
    std::vector<Chunk> pieces;
};

} // namespace Persistence
} // namespace Model

#endif
