/*
 * Takes a whole document into memory, scans its markup byte by byte and lifts the id texts out
 * before the XML reader sees them. Each lifted text is parsed at once and filed under the UTF-16
 * offset where it stood in the shortened document, because that is how the reader counts. Loading
 * then asks for the cells by that offset, and error messages use the same list to turn a column
 * back into one of the full document. The scan must therefore agree with the reader on every
 * character; where that is in doubt, all cuts are dropped and the document is served unchanged.
 */
#include "Model/Persistence/statetexts.h"

#include "Model/Persistence/idchunks.h"
#include "Util/logcategories.h"
#include "Util/memorybudget.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace Model {
namespace Persistence {

namespace {

const uint64_t MaxMaterialId = 2147483647u;

// The length is compared first, so that memcmp does not read past end.
bool startsWith(const char *p, const char *end, const char *prefix)
{
    const size_t n = std::strlen(prefix);
    return size_t(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// Jumps from one occurrence of the first byte to the next and compares the rest there; null when
// what does not occur whole before end.
const char *find(const char *from, const char *end, const char *what)
{
    const size_t n = std::strlen(what);
    for (const char *p = from; size_t(end - p) >= n; ++p) {
        p = static_cast<const char *>(std::memchr(p, what[0], size_t(end - p)));
        if (!p || size_t(end - p) < n)
            return nullptr;
        if (std::memcmp(p, what, n) == 0)
            return p;
    }
    return nullptr;
}

// Adds the UTF-16 length of UTF-8 text to units, as the XML reader counts its
// character offset; false for anything but well-formed UTF-8, where the
// reader's decoder and this count could part.
bool addUtf16Length(const unsigned char *p, const unsigned char *end, int64_t &units)
{
    while (p < end) {
        if (size_t(end - p) >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            // Eight bytes without a high bit are eight ASCII characters, one unit each. The copy
            // into word avoids an unaligned read.
            if (!(word & 0x8080808080808080ull)) {
                p += 8;
                units += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            ++units;
            continue;
        }
        unsigned more;
        uint32_t code;
        // The smallest code that needs this many bytes. A smaller one is an overlong form: C0 80
        // decodes to 0, below 0x80, and is refused.
        uint32_t least;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // The lead byte and its followers must all be there: with more at 2, three bytes are
        // needed.
        if (size_t(end - p) <= more)
            return false;
        for (unsigned k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // Codes from 0x10000 take a surrogate pair in UTF-16: the four bytes of U+1F600 count 2,
        // the two bytes of U+00E9 count 1.
        units += code >= 0x10000 ? 2 : 1;
        p += more + 1;
    }
    return true;
}

// Whether the XML declaration at the start of a document, if any, leaves it
// in UTF-8.
bool declaresUtf8(const char *p, const char *end)
{
    if (!startsWith(p, end, "<?xml"))
        return true;
    const char *close = find(p, end, "?>");
    if (!close)
        return false;
    // Searched up to the end of the declaration, so that the word further on in the document is
    // not mistaken for it.
    const char *key = find(p, close, "encoding");
    if (!key)
        return true;
    const char *q = key + 8;
    while (q < close && (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n' || *q == '='))
        ++q;
    if (q == close || (*q != '"' && *q != '\''))
        return false;
    const char quote = *q++;
    const char *valueEnd = static_cast<const char *>(std::memchr(q, quote, size_t(close - q)));
    // The length is part of the test: "utf-8" in any case passes, "UTF-16" has six characters and
    // does not.
    return valueEnd && valueEnd - q == 5 && qstrnicmp(q, "UTF-8", 5) == 0;
}

} // namespace

StateTexts::StateTexts(size_t minimumChunk) : minimumChunkBytes(std::max<size_t>(minimumChunk, 1)) {}

bool StateTexts::read(QIODevice &device)
{
    // A sequential device can neither tell its remaining size nor be set back after a failure.
    if (device.isSequential() || !device.isReadable())
        return false;
    const qint64 start = device.pos();
    const qint64 size = device.size() - start;
    if (size < 0 || size >= qint64(INT_MAX))
        return false;
    QBuffer *buffer = qobject_cast<QBuffer *>(&device);
    // The bytes of a buffer are already in memory and need no reading. In text mode the device
    // would translate line ends, so that case takes the ordinary path.
    if (buffer && !(device.openMode() & QIODevice::Text)) {
        const QByteArray &data = buffer->data();
        cut(start == 0 ? data : data.mid(int(start)));
        // Leaves the device at its end, as reading it would have done.
        device.seek(device.size());
        return true;
    }
    if (!Util::MemoryBudget::fits(uint64_t(size)))
        return false;
    QByteArray document(int(size), Qt::Uninitialized);
    qint64 have = 0;
    while (have < size) {
        const qint64 got = device.read(document.data() + have, size - have);
        if (got < 0) {
            qCDebug(Util::lcModel) << "Model/Persistence/statetexts" << __LINE__ << Q_FUNC_INFO << device.errorString();
            // Set back so that the XML reader can still read the device from where it stood.
            device.seek(start);
            return false;
        }
        if (got == 0)
            break;
        have += got;
    }
    // A text-mode device drops carriage returns, so less may come.
    document.resize(int(have));
    cut(document);
    return true;
}

void StateTexts::cut(const QByteArray &document)
{
    cuts.clear();
    // Served whole until the scan has succeeded; each early return below relies on this.
    served = document;
    const char *const begin = document.constData();
    const char *const end = begin + document.size();
    const char *p = begin;
    // The reader drops a byte order mark without counting it; one of
    // UTF-16 or UTF-32 leaves the document as it is, and so does a zero byte
    // next to the first '<', from which the reader takes UTF-16 or UTF-32
    // without a mark.
    if (startsWith(p, end, "\xEF\xBB\xBF"))
        p += 3;
    else if (p != end && (static_cast<unsigned char>(*p) >= 0x80 || *p == 0 || (end - p >= 2 && p[1] == 0)))
        return;
    if (!declaresUtf8(p, end))
        return;

    QByteArray text;
    // Two marks run through the document: copied is the first byte not yet in text, counted the
    // first not yet in units. They start apart when there is a byte order mark, which is kept in
    // the text but not counted. After a cut both jump behind the ids.
    const char *copied = begin;
    const char *counted = p;
    int64_t units = 0;
    const auto count = [&](const char *to) {
        const bool ok = addUtf16Length(reinterpret_cast<const unsigned char *>(counted),
                                       reinterpret_cast<const unsigned char *>(to), units);
        counted = to;
        return ok;
    };
    const auto giveUp = [&]() {
        cuts.clear();
        served = document;
    };
    for (;;) {
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        const char *next = nullptr;
        // Comments, CDATA sections and processing instructions are passed over whole, since a
        // "<State>" inside them is not an element.
        if (startsWith(p, end, "<!--")) {
            next = find(p + 4, end, "-->");
            next = next ? next + 3 : nullptr;
        } else if (startsWith(p, end, "<![CDATA[")) {
            next = find(p + 9, end, "]]>");
            next = next ? next + 3 : nullptr;
        } else if (startsWith(p, end, "<?")) {
            next = find(p + 2, end, "?>");
            next = next ? next + 2 : nullptr;
        } else if (startsWith(p, end, "<!")) {
            // A document type may declare entities and defaults: not cut.
            giveUp();
            return;
        } else if (startsWith(p, end, "<State>")) {
            const char *textBegin = p + 7;
            const char *textEnd = static_cast<const char *>(std::memchr(textBegin, '<', size_t(end - textBegin)));
            // If the text is not cut, the scan goes on right behind the tag and the ids stay in
            // the served text.
            next = textBegin;
            Cells cells;
            if (textEnd && textEnd != textBegin && startsWith(textEnd, end, "</State>")
                && parse(textBegin, size_t(textEnd - textBegin), cells)) {
                if (!count(textBegin)) {
                    giveUp();
                    return;
                }
                text.append(copied, int(textBegin - copied));
                Cut c;
                // For "<a><State>1 2 </State><State>3 </State></a>" the first cut gets offset 3 +
                // 7 = 10 and length 4. The second gets 10 + 8 + 7 = 25 and length 2, as the first
                // ids are no longer counted.
                c.offset = units;
                c.length = int64_t(textEnd - textBegin);
                c.cells = std::move(cells);
                cuts.push_back(std::move(c));
                copied = counted = next = textEnd;
            }
        } else {
            // A tag: its end is the first '>' outside quotes.
            const char *q = p + 1;
            // A '>' inside a quoted attribute value does not end the tag. A '<' outside quotes
            // stops the search too and is looked at as new markup.
            while (q < end && *q != '>' && *q != '<') {
                if (*q == '"' || *q == '\'') {
                    q = static_cast<const char *>(std::memchr(q + 1, *q, size_t(end - q - 1)));
                    if (!q)
                        break;
                }
                ++q;
            }
            next = q && q < end && *q == '>' ? q + 1 : q;
        }
        // Unclosed markup ends the scan; the cuts made before it stay valid.
        if (!next)
            break;
        p = next;
    }
    if (cuts.empty())
        return;
    // The rest behind the last cut must be well-formed as well, or the cuts already made are
    // dropped.
    if (!count(end)) {
        giveUp();
        return;
    }
    text.append(copied, int(end - copied));
    served = text;
}

bool StateTexts::parse(const char *text, size_t size, Cells &cells) const
{
    IdChunks chunks(text, size, minimumChunkBytes, IdChunks::Separators::Space);
    const uint64_t words = chunks.count(0);
    if (chunks.holdsOtherBytes())
        return false;
    std::unique_ptr<int32_t[]> ids;
    // A text of spaces alone has no words: ids stays null and count 0, and the parse still
    // succeeds.
    if (words) {
        if (!Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(words, sizeof(int32_t))))
            return false;
        ids.reset(new (std::nothrow) int32_t[size_t(words)]);
        if (!ids)
            return false;
    }
    chunks.parse(words, MaxMaterialId, IdChunks::OverLimit::ReadAsZero, true, ids.get());
    for (const IdChunks::Chunk &c : chunks.chunks())
        cells.tooLarge = cells.tooLarge || c.tooLarge;
    cells.distinct = chunks.distinct();
    cells.ids = std::move(ids);
    cells.count = words;
    return true;
}

bool StateTexts::take(int64_t characterOffset, Cells &cells)
{
    // The scan adds cuts in ascending offset, which the binary search needs. The first cut not
    // before the offset must match it exactly.
    const auto found = std::lower_bound(cuts.begin(), cuts.end(), characterOffset,
                                        [](const Cut &c, int64_t offset) { return c.offset < offset; });
    if (found == cuts.end() || found->offset != characterOffset || found->taken)
        return false;
    found->taken = true;
    cells = std::move(found->cells);
    return true;
}

int64_t StateTexts::documentColumn(int64_t characterOffset, int64_t columnNumber) const
{
    // The cut texts hold no line breaks, so lines are the same in both texts and only columns
    // shift. In the example with offsets 10 and 25, position 18 in column 18 lies behind the first
    // cut and becomes column 22.
    const int64_t lineStart = characterOffset - columnNumber;
    int64_t column = columnNumber;
    for (const Cut &c : cuts) {
        if (c.offset > characterOffset)
            break;
        if (c.offset >= lineStart)
            column += c.length;
    }
    return column;
}

} // namespace Persistence
} // namespace Model
