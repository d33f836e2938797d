#ifndef MODEL_PERSISTENCE_IDTEXTPARSER_H
#define MODEL_PERSISTENCE_IDTEXTPARSER_H

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace Model {
namespace Persistence {

// Reads the ids of a record: count words, each after white space and made of
// decimal digits worth no more than limit, then white space other than a
// line break up to a line break or the end of the text. Line breaks between
// the ids are white space. The text is read in blocks; each block is cut at
// white space into chunks parsed on the pool in two passes: count the words
// of every chunk, then parse every chunk into its place. The result does not
// depend on the pool's size or on where the cuts fall.
class IdTextParser
{
public:
    explicit IdTextParser(size_t blockBytes = size_t(16) << 20, size_t minimumChunkBytes = size_t(1) << 16);

    // The text is head (bytes already taken from the device, which must be
    // empty or start with white space) followed by the rest of the device.
    // True, with values filled, only when the text holds the ids as above.
    bool parse(const char *head, size_t headSize, QIODevice &device, unsigned count, uint64_t limit,
               int32_t *values) const;

private:
    size_t blockBytes;
    size_t minimumChunkBytes;
};

} // namespace Persistence
} // namespace Model

#endif
