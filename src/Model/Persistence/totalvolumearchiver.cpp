/*
 * Saves a cell volume as attributes, one long text of material ids and a position, and builds it
 * again from them. Loading checks the declared sizes before it allocates, then fills an id array
 * either from the cells parsed ahead or by reading the text token by token. Both ways pass the ids
 * through the same resolution, which translates file ids to registered ones and turns unknown ones
 * into 0. The volume is created only when the number of ids equals the declared number of cells. A
 * refusal leaves a reason in the warnings, except for broken XML, where the reader holds the
 * error. The writer or reader must be set beforehand, otherwise nothing is written or null is
 * returned.
 */
#include "Model/Persistence/totalvolumearchiver.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/decimaltext.h"
#include "Model/object.h"
#include "Util/memorybudget.h"
#include "Util/slabpartition.h"

#include <QDebug>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace Model {
namespace Persistence {

namespace {

const uint32_t MaxMaterialId = 2147483647u;
// Ids per piece of "State" text handed to the writer.
const unsigned WriteChunk = 65536;
// The id list grows with the text actually read, never with the declared size.
const uint64_t MaxReserve = uint64_t(1) << 24;

// Room for newCapacity ids keeping the count already in ids; false when they
// do not fit into the memory available or cannot be allocated. With touch,
// the new pages are first touched on the pool rather than one by one by the
// parse; only for room the text is known to fill.
bool reserveIds(std::unique_ptr<int[]> &ids, size_t &capacity, size_t count, size_t newCapacity, bool touch)
{
    if (!Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(newCapacity, sizeof(int))))
        return false;
    // The old array stays alive until the copy is done, so growing needs room for both at once. On
    // failure ids and capacity are unchanged.
    std::unique_ptr<int[]> grown(new (std::nothrow) int[newCapacity]);
    if (!grown)
        return false;
    // With nothing to keep and no touching wanted, the new array is handed over unwritten.
    if (!touch && count == 0) {
        ids = std::move(grown);
        capacity = newCapacity;
        return true;
    }
    int *target = grown.get();
    const int *source = ids.get();
    const size_t perPage = 4096 / sizeof(int);
    const size_t pages = (newCapacity + perPage - 1) / perPage;
    // Keeps the number of pieces at 65536 or less: 100000 pages go two to a piece and give 50000
    // pieces.
    const size_t pagesPerPiece = std::max<size_t>(1, (pages + 65535) / 65536);
    const int pieces = int((pages + pagesPerPiece - 1) / pagesPerPiece);
    Util::SlabPartition::forEachSlab(pieces, [&](int p0, int p1) {
        const size_t begin = size_t(p0) * pagesPerPiece * perPage;
        const size_t end = std::min(newCapacity, size_t(p1) * pagesPerPiece * perPage);
        // Splits the range into ids to keep and new room. With count 1500, the range 1024 to 2048
        // copies up to 1500, and the range 2048 to 3072 copies nothing.
        const size_t copied = std::min(end, std::max(begin, count));
        if (copied > begin)
            std::memcpy(target + begin, source + begin, (copied - begin) * sizeof(int));
        // One write is enough to touch a page; the other new places stay undefined until the parse
        // fills them.
        for (size_t i = copied; i < end; i += perPage)
            target[i] = 0;
    });
    ids = std::move(grown);
    capacity = newCapacity;
    return true;
}

QString cellVolumeError(const QString &reason)
{
    return QStringLiteral("WARNING: There was an error loading a cell volume: ") + reason;
}

void parseNumber(const QStringRef &text, unsigned &value, bool &ok)
{
    value = text.toUInt(&ok);
}

void parseNumber(const QStringRef &text, float &value, bool &ok)
{
    value = text.toFloat(&ok);
}

// An absent attribute takes the value given for it; a present one must read
// as a number.
template <class T>
bool readNumber(const QXmlStreamAttributes &attributes, const char *name, T absent, T &value)
{
    const QLatin1String key(name);
    if (!attributes.hasAttribute(key)) {
        value = absent;
        return true;
    }
    bool ok = false;
    // The type of value picks the overload. The result may have been overwritten even when ok is
    // false, so callers must drop it then.
    parseNumber(attributes.value(key), value, ok);
    return ok;
}

// An absent size is 0, which no volume accepts.
bool readSize(const QXmlStreamAttributes &attributes, const char *name, unsigned &size)
{
    return readNumber(attributes, name, 0u, size);
}

// An absent cell size is 1. Texts such as "inf" and "nan" read as numbers, hence the separate test
// for a finite value.
bool readCellSize(const QXmlStreamAttributes &attributes, const char *name, float &size)
{
    return readNumber(attributes, name, 1.0f, size) && std::isfinite(size) && size > 0.0f;
}

// An absent coordinate is 0.
bool readCoordinate(const QXmlStreamAttributes &attributes, const char *name, float &coordinate)
{
    return readNumber(attributes, name, 0.0f, coordinate) && std::isfinite(coordinate);
}

// An id counts as defined when the material returned for it carries that same id.
bool materialDefined(uint32_t id)
{
    return Model::Materials::MaterialFactory::instance()->getMaterial(id).getId() == id;
}

} // namespace

TotalVolumeArchiver::TotalVolumeArchiver()
    : writer(nullptr), reader(nullptr), materialIdMap(nullptr), stateTexts(nullptr)
{
}

void TotalVolumeArchiver::setWriter(QXmlStreamWriter *w)
{
    writer = w;
}

void TotalVolumeArchiver::setReader(QXmlStreamReader *r)
{
    reader = r;
}

void TotalVolumeArchiver::setMaterialIdMap(std::map<unsigned, unsigned> *map)
{
    materialIdMap = map;
}

void TotalVolumeArchiver::setStateTexts(StateTexts *texts)
{
    stateTexts = texts;
}

QStringList TotalVolumeArchiver::takeWarnings()
{
    QStringList taken;
    taken.swap(warnings);
    return taken;
}

void TotalVolumeArchiver::saveObject(const boost::shared_ptr<Model::Object> &object)
{
    const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
        boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
    // A null object or one of another type fails the cast and writes nothing.
    if (!writer || !volume)
        return;
    writer->writeStartElement(QStringLiteral("Object"));
    writer->writeAttribute(QStringLiteral("object-type"), QString::number(volume->getType()));
    writer->writeAttribute(QStringLiteral("size-x"), QString::number(volume->getSizeX()));
    writer->writeAttribute(QStringLiteral("size-y"), QString::number(volume->getSizeY()));
    writer->writeAttribute(QStringLiteral("size-z"), QString::number(volume->getSizeZ()));
    writer->writeAttribute(QStringLiteral("cellsize-x"), DecimalText::shortestFloat(volume->getCellSizeX()));
    writer->writeAttribute(QStringLiteral("cellsize-y"), DecimalText::shortestFloat(volume->getCellSizeY()));
    writer->writeAttribute(QStringLiteral("cellsize-z"), DecimalText::shortestFloat(volume->getCellSizeZ()));
    // The pointer is used between lock and unlock alone, so the whole "State" is written before
    // the cells are released.
    const Model::Automaton::Voxel *cells = volume->lockCells();
    writeCellStates(cells, volume->getCellCount());
    volume->unlockCells();
    const Util::Vector3D position = volume->getPosition();
    // Closes itself, so the end element below belongs to "Object". It has to follow "State",
    // because loading expects this order.
    writer->writeEmptyElement(QStringLiteral("Position"));
    writer->writeAttribute(QStringLiteral("pos-x"), DecimalText::shortestFloat(position.x));
    writer->writeAttribute(QStringLiteral("pos-y"), DecimalText::shortestFloat(position.y));
    writer->writeAttribute(QStringLiteral("pos-z"), DecimalText::shortestFloat(position.z));
    writer->writeEndElement();
}

void TotalVolumeArchiver::writeCellStates(const Model::Automaton::Voxel *cells, unsigned n)
{
    writer->writeStartElement(QStringLiteral("State"));
    // Digits straight into a reused buffer: no string object per cell.
    QString chunk;
    // An id has at most ten digits, as in 4294967295, and one space follows it: 11 characters per
    // cell, 720896 in all.
    chunk.resize(int(WriteChunk) * 11);
    for (unsigned start = 0; start < n; start += WriteChunk) {
        const unsigned end = std::min(n, start + WriteChunk);
        QChar *out = chunk.data();
        for (unsigned i = start; i < end; ++i) {
            out = DecimalText::writeUnsigned(out, uint32_t(cells[i].material));
            *out++ = QLatin1Char(' ');
        }
        // A view of the buffer without a copy, which the next round overwrites; the writer takes
        // the characters during the call. As each id ends with its space, ids do not run together
        // where two pieces meet: 3, 3, 0 gives "3 3 0 ".
        writer->writeCharacters(QString::fromRawData(chunk.constData(), int(out - chunk.constData())));
    }
    writer->writeEndElement();
}

// Gives false back, so that a caller can record the reason and return in one statement.
bool TotalVolumeArchiver::fail(const QString &reason)
{
    warnings << cellVolumeError(reason);
    return false;
}

// Looks in the results of this load first, then in the id map, then in the registry. An id found
// in the map is taken as it is, without asking the registry. 0 stands for an empty cell and needs
// no definition.
int TotalVolumeArchiver::resolveId(uint32_t fileId)
{
    const auto cached = resolved.find(fileId);
    if (cached != resolved.end())
        return cached->second;
    uint32_t id = fileId;
    bool known = false;
    if (materialIdMap) {
        const auto mapped = materialIdMap->find(fileId);
        if (mapped != materialIdMap->end()) {
            id = mapped->second;
            known = true;
        }
    }
    if (!known && id != 0 && !materialDefined(id)) {
        warnings << QStringLiteral("WARNING: Material id %1 is not defined. Its cells are loaded empty.")
                        .arg(fileId);
        id = 0;
    }
    // Remembered in the id map, so that a document warns once per id and
    // knows every id its cells use.
    if (!known && materialIdMap)
        (*materialIdMap)[fileId] = id;
    // Kept here too, since the id map may be null and the warning must still come once per id
    // within a load.
    resolved[fileId] = int(id);
    return int(id);
}

// Takes over the parsed array and translates it in place, so the ids are not held twice. The ids
// are resolved here on the calling thread; the pool afterwards just looks results up.
void TotalVolumeArchiver::takeCutCells(StateTexts::Cells &cells, std::unique_ptr<int[]> &ids, size_t &capacity,
                                       uint64_t &count)
{
    // Resolved in the order the ids first appear, so that the warnings come
    // in the order a reading of the text gives them.
    resolveId(0);
    bool same = true;
    uint32_t largest = 0;
    for (const uint32_t fileId : cells.distinct) {
        const int id = resolveId(fileId);
        // Stays true while each file id maps to itself; the array is then right as it stands and
        // the pass over the cells is saved.
        same = same && id == int(fileId);
        largest = std::max(largest, fileId);
    }
    count = cells.count;
    capacity = size_t(cells.count);
    ids.reset(cells.ids.release());
    // A volume with an id that is too large is refused: its ids need no map.
    if (same || count == 0 || cells.tooLarge)
        return;
    // A table when the ids are small, as a document's are; a search otherwise.
    std::vector<int> table;
    std::vector<std::pair<uint32_t, int>> sorted;
    // With distinct ids 2 and 5, where 5 becomes 12, the table has six places, holding 2 at index
    // 2 and 12 at index 5. The limit keeps it at 65536 entries at most.
    if (largest < 65536u) {
        table.assign(size_t(largest) + 1, 0);
        for (const uint32_t fileId : cells.distinct)
            table[fileId] = resolved[fileId];
    } else {
        for (const uint32_t fileId : cells.distinct)
            sorted.emplace_back(fileId, resolved[fileId]);
        std::sort(sorted.begin(), sorted.end());
    }
    int *const values = ids.get();
    const size_t n = size_t(count);
    const size_t perPiece = 1u << 16;
    const int pieces = int((n + perPiece - 1) / perPiece);
    // Each piece covers 65536 cells of its own, so threads write to separate ranges and share
    // nothing but the finished lookup.
    Util::SlabPartition::forEachSlab(pieces, [&](int p0, int p1) {
        const size_t end = std::min(n, size_t(p1) * perPiece);
        if (!table.empty()) {
            for (size_t i = size_t(p0) * perPiece; i < end; ++i)
                values[i] = table[size_t(values[i])];
            return;
        }
        for (size_t i = size_t(p0) * perPiece; i < end; ++i) {
            // INT_MIN sorts before or level with any mapped id, so the search lands on the entry
            // for this file id. There is one for each value, because the distinct list covers the
            // whole text.
            const auto found = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(uint32_t(values[i]), INT_MIN));
            values[i] = found->second;
        }
    });
}

// Reads up to the end tag of "State", and does so even after most failures, so that the caller
// finds the reader in a known place. Ids beyond maxCount are counted but not stored, which lets
// the caller report the real number.
bool TotalVolumeArchiver::readCellStates(std::unique_ptr<int[]> &ids, size_t &capacity, uint64_t maxCount,
                                         uint64_t &count)
{
    QXmlStreamReader &r = *reader;
    count = 0;
    bool tooLarge = false;
    StateTexts::Cells cut;
    // The offset is that of the end of the start tag. After a match the loop below meets just the
    // end tag, and its final checks serve both ways.
    if (stateTexts && stateTexts->take(r.characterOffset(), cut)) {
        tooLarge = cut.tooLarge;
        takeCutCells(cut, ids, capacity, count);
    } else {
        // Every id takes at least two characters of the file.
        uint64_t expected = std::min(maxCount, MaxReserve);
        bool sizedByText = false;
        if (r.device() && !r.device()->isSequential()) {
            // The last id may lack its space, hence the 1 added: "1 2 3" has five characters and 5
            // / 2 + 1 = 3 ids.
            const uint64_t room = uint64_t(std::max<qint64>(0, r.device()->size() - r.characterOffset())) / 2 + 1;
            sizedByText = room >= expected;
            expected = std::min(expected, room);
        }
        if (!reserveIds(ids, capacity, 0, size_t(expected), sizedByText)) {
            // The text is still unread here and must be skipped to reach the end tag.
            r.skipCurrentElement();
            return fail(QStringLiteral("there is not enough memory for %1 cells.").arg(maxCount));
        }
    }
    // One part of the text may span several character tokens.
    bool inPart = false;
    bool numeric = true;
    uint64_t value = 0;
    // Neighbouring cells often share a material, so the last result is kept and a run of equal ids
    // costs one lookup.
    uint32_t lastFileId = 0;
    int lastId = resolveId(0);
    bool outOfMemory = false;
    bool nested = false;

    auto finishPart = [&]() {
        inPart = false;
        ++count;
        // A part that is not a number still takes its place as a cell, with id 0, so the cells
        // after it do not shift.
        int id = 0;
        if (numeric) {
            if (value > MaxMaterialId) {
                tooLarge = true;
            } else {
                if (uint32_t(value) != lastFileId) {
                    lastFileId = uint32_t(value);
                    lastId = resolveId(lastFileId);
                }
                id = lastId;
            }
        }
        if (count <= maxCount && !outOfMemory) {
            const size_t held = size_t(count - 1);
            // Doubles the room, with 1024 as the least step and maxCount as the ceiling: 600 grows
            // to 1200. A full array below maxCount therefore gets larger each time.
            if (held == capacity
                && !reserveIds(ids, capacity, held,
                               size_t(std::min<uint64_t>(maxCount, std::max<uint64_t>(2 * uint64_t(capacity), 1024))), true))
                outOfMemory = true;
            else
                ids[held] = id;
        }
        numeric = true;
        value = 0;
    };

    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters()) {
            const QStringRef text = r.text();
            const QChar *p = text.unicode();
            const QChar *end = p + text.size();
            for (; p != end; ++p) {
                const ushort c = p->unicode();
                // The space is the one separator. Any other character that is not a digit, a line
                // break included, makes its part non-numeric.
                if (c == ' ') {
                    if (inPart)
                        finishPart();
                    continue;
                }
                inPart = true;
                if (c >= '0' && c <= '9') {
                    // Saturates above the id limit; the exact value no longer matters.
                    if (value <= MaxMaterialId)
                        value = value * 10 + (c - '0');
                } else {
                    numeric = false;
                }
            }
        } else if (r.isStartElement()) {
            // Reported at the end tag rather than here, so that the reader gets there first.
            nested = true;
            r.skipCurrentElement();
        } else if (r.isEndElement()) {
            // The last id may stand directly before the end tag without a space.
            if (inPart)
                finishPart();
            if (tooLarge)
                return fail(QStringLiteral("material ids above 2147483647 are not allowed."));
            if (outOfMemory)
                return fail(QStringLiteral("there is not enough memory for %1 cells.").arg(maxCount));
            if (nested)
                return fail(QStringLiteral("its state holds an element."));
            return true;
        }
    }
    // The XML ended or broke inside the element. No warning is added, as the reader carries the
    // error.
    return false;
}

boost::shared_ptr<Model::Object> TotalVolumeArchiver::loadObject()
{
    boost::shared_ptr<Model::Object> none;
    if (!reader)
        return none;
    QXmlStreamReader &r = *reader;
    // Results of an earlier load may come from another id map.
    resolved.clear();

    const QXmlStreamAttributes attributes = r.attributes();
    unsigned sx = 0, sy = 0, sz = 0;
    const bool sizesRead = readSize(attributes, "size-x", sx) && readSize(attributes, "size-y", sy)
                           && readSize(attributes, "size-z", sz);
    const uint64_t n = Model::Automaton::TotalVolume::cellCount(sx, sy, sz);
    // Tested before anything is allocated. After an unreadable size the remaining ones are not
    // read and n means nothing, so sizesRead comes first.
    if (!sizesRead || n == 0 || n > Model::Automaton::TotalVolume::MaxCellCount) {
        r.skipCurrentElement();
        fail(QStringLiteral("its cell count must be between 1 and 2147483647."));
        return none;
    }
    float csx = 1.0f, csy = 1.0f, csz = 1.0f;
    if (!readCellSize(attributes, "cellsize-x", csx) || !readCellSize(attributes, "cellsize-y", csy)
        || !readCellSize(attributes, "cellsize-z", csz)) {
        r.skipCurrentElement();
        fail(QStringLiteral("its cell sizes must be finite and positive."));
        return none;
    }

    std::unique_ptr<int[]> ids;
    size_t capacity = 0;
    uint64_t count = 0;
    bool stateRead = false;
    bool stateOk = true;
    bool positionOk = true;
    Util::Vector3D position(0.0, 0.0, 0.0);
    // "State" must be the first child and "Position" the second; anything
    // else in those places is passed over.
    if (r.readNextStartElement()) {
        if (r.name() == QLatin1String("State")) {
            stateRead = true;
            stateOk = readCellStates(ids, capacity, n, count);
        }
        // readCellStates has consumed its element by itself. Another first child is skipped here
        // and leaves stateRead false, which is reported further down.
        if (!stateRead)
            r.skipCurrentElement();
        if (stateOk && r.readNextStartElement()) {
            if (r.name() == QLatin1String("Position")) {
                const QXmlStreamAttributes p = r.attributes();
                float x = 0.0f, y = 0.0f, z = 0.0f;
                positionOk = readCoordinate(p, "pos-x", x) && readCoordinate(p, "pos-y", y)
                             && readCoordinate(p, "pos-z", z);
                position = Util::Vector3D(x, y, z);
            }
            r.skipCurrentElement();
            // The first skip ends the second child, the next one runs through whatever is left to
            // the end of "Object", so the caller can go on with the element after it.
            r.skipCurrentElement();
        } else if (!stateOk && !r.hasError()) {
            // A refused state leaves the reader at the end of "State"; one skip reaches the end of
            // "Object".
            r.skipCurrentElement();
        }
    }
    // Either the reader holds the error or readCellStates has already given its reason, so no
    // second warning is added.
    if (r.hasError() || !stateOk)
        return none;
    if (!stateRead) {
        fail(QStringLiteral("the state of its cells is missing."));
        return none;
    }
    if (!positionOk) {
        fail(QStringLiteral("its position must be finite."));
        return none;
    }
    // Too few and too many are both refused: a volume of 2 by 2 by 2 needs 8 ids. Past this point
    // each of the n places in ids has been filled.
    if (count != n) {
        fail(QStringLiteral("its state holds %1 material ids for %2 cells.").arg(count).arg(n));
        return none;
    }
    const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
        Model::Automaton::TotalVolume::create(sx, sy, sz, csx, csy, csz, position, ids.get(), size_t(count));
    if (!volume) {
        fail(QStringLiteral("there is not enough memory for %1 cells.").arg(n));
        return none;
    }
    volume->getPainter().rebuild();
    return volume;
}

} // namespace Persistence
} // namespace Model
