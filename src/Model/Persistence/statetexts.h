#ifndef MODEL_PERSISTENCE_STATETEXTS_H
#define MODEL_PERSISTENCE_STATETEXTS_H

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace Model {
namespace Persistence {

// A document read ahead, with the text of every "State" element parsed on the
// pool. The XML reader tokenizes a volume's ids several times slower than a
// plain parse, so each text that holds only digits and spaces and is followed
// at once by its end tag is cut out of the text the reader is given: the
// reader sees an empty "State" there, and the cells are taken from here by
// the reader's character offset. Only UTF-8 documents without a document type
// are cut; anything else is given to the reader as it stands.
class StateTexts
{
public:
    // The ids of one cut text, as the file writes them.
    struct Cells
    {
        std::unique_ptr<int32_t[]> ids;
        uint64_t count = 0;
        // An id above 2147483647 was met; its place holds 0.
        bool tooLarge = false;
        // Every id at most 2147483647, in the order of first appearance.
        std::vector<uint32_t> distinct;
    };

    explicit StateTexts(size_t minimumChunkBytes = size_t(1) << 16);

    // Reads the rest of device and cuts its texts. False, with the device
    // left where it was, when the device is sequential or its rest does not
    // fit into memory; the reader then reads the device itself.
    bool read(QIODevice &device);
    // The same for bytes already read.
    void cut(const QByteArray &document);

    // What the XML reader is to read.
    const QByteArray &text() const { return served; }
    bool hasCuts() const { return !cuts.empty(); }

    // The cells of the "State" whose start tag ends at characterOffset of
    // text(); false when no text was cut there or it was taken already.
    bool take(int64_t characterOffset, Cells &cells);
    // The column in the document of a position of text() given by the
    // reader's character offset and column: the cuts on its line before it
    // are added back.
    int64_t documentColumn(int64_t characterOffset, int64_t columnNumber) const;

private:
    struct Cut
    {
        int64_t offset = 0;
        int64_t length = 0;
        bool taken = false;
        Cells cells;
    };

    // Parses a text of digits and spaces; false when it holds anything else
    // or its ids do not fit into memory.
    bool parse(const char *text, size_t size, Cells &cells) const;

    size_t minimumChunkBytes;
    QByteArray served;
    std::vector<Cut> cuts;
};

} // namespace Persistence
} // namespace Model

#endif
