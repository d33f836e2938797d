/*
 * Writes the document as XML through a stream writer, and reads such XML back while merging its
 * materials into the registry. Reading takes the elements in file order: a material adds an entry
 * to the id map in ReadState, and an object goes to the archiver registered for its type, which is
 * given a pointer to that map. A material that clashes with the registry's is mapped to a negative
 * placeholder, and renumber replaces the placeholders in the cells once the reader has stopped.
 * writeDocument puts the materials ahead of the objects, so the map is filled before the objects
 * are read.
 */
#include "Model/Persistence/documentarchiver.h"

#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/archiverregistry.h"
#include "Model/Persistence/materialarchiver.h"
#include "Model/Persistence/objectarchiver.h"
#include "Model/Persistence/statetexts.h"
#include "Model/document.h"
#include "Model/object.h"
#include "Util/logcategories.h"
#include "Util/slabpartition.h"

#include <QBuffer>
#include <QFileDevice>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <vector>

namespace Model {
namespace Persistence {

namespace {

// The values are unsigned, so a placeholder is stored wrapped: -1 is held as 4294967295 and is -1
// again once converted to int32_t.
typedef std::map<unsigned, unsigned> IdMap;

void writeConsole(Core::OperationContext &context, const QString &text)
{
    context.getConsole().writeMessage(text.toStdString());
}

// The column is the document's, counting the texts cut out of what the
// reader read.
qint64 documentColumn(const QXmlStreamReader &reader, const StateTexts *texts)
{
    return texts ? texts->documentColumn(reader.characterOffset(), reader.columnNumber()) : reader.columnNumber();
}

QString xmlError(const QXmlStreamReader &reader, const StateTexts *texts)
{
    // Qt's message may end with a full stop, which would otherwise stand in the middle of the
    // sentence once the position is appended.
    QString text = reader.errorString();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("%1 at line %2, column %3.")
        .arg(text)
        .arg(reader.lineNumber())
        .arg(documentColumn(reader, texts));
}

// A file material that differs from the registry's under its id. Its new id
// is taken once the whole document is read, so that it is none of the ids
// the document defines or uses; until then its cells hold a placeholder,
// a negative id that no file holds.
struct Renumbering
{
    Model::Materials::Material material;
    // Stays 0, the id of an empty cell, when the range has no id left for the material.
    int newId = 0;
};

struct ReadState
{
    // File id to registry id; its keys are every id the document has
    // defined or its cells have used so far.
    IdMap idMap;
    // A placeholder encodes a position in this vector, so entries are only appended; removing or
    // reordering them before renumber has run would give cells the wrong material.
    std::vector<Renumbering> renumberings;
    // Just the objects this read has added, so renumber leaves alone those the document held
    // before.
    std::vector<boost::shared_ptr<Model::Object>> objects;
    bool rangeFullReported = false;
};

int placeholder(size_t renumbering)
{
    // The offset of one keeps position 0 apart from id 0: position 0 gives -1 and position 4 gives
    // -5. renumber gets the position back as -1 - id.
    return -1 - int(renumbering);
}

void reportRangeFull(Core::OperationContext &context, ReadState &state)
{
    if (!state.rangeFullReported)
        writeConsole(context, QStringLiteral("WARNING: No free material id is left. The cells of "
                                             "materials that differ from the registry's are loaded empty."));
    state.rangeFullReported = true;
}

// A conflicting material finds no free id once the registry's range is full:
// its cells are then read as empty, with one warning for the document.
void readMaterial(QXmlStreamReader &reader, Core::OperationContext &context, ReadState &state)
{
    bool ok = false;
    Model::Materials::Material material = MaterialArchiver::loadMaterial(&reader, ok);
    const boost::shared_ptr<Model::Materials::MaterialFactory> factory =
        Model::Materials::MaterialFactory::instance();
    if (ok) {
        const unsigned fileId = material.getId();
        const Model::Materials::Material known = factory->getMaterial(fileId);
        // An answer carrying another id means that the registry has nothing under fileId, so the
        // material can keep its id. loadMaterial accepts no id 0, so fileId is not 0 here.
        if (known.getId() != fileId) {
            factory->addMaterial(material);
            state.idMap[fileId] = fileId;
        } else if (known == material) {
            state.idMap[fileId] = fileId;
        } else if (factory->nextFreeMaterialId() == 0) {
            state.idMap[fileId] = 0;
            reportRangeFull(context, state);
        } else {
            // The size before the push_back is the position the new entry gets. If the document
            // defines the same id again, the map takes the later entry, while cells already read
            // keep the earlier placeholder; both entries stay in the vector and are renumbered.
            state.idMap[fileId] = unsigned(placeholder(state.renumberings.size()));
            Renumbering renumbering;
            renumbering.material = material;
            state.renumberings.push_back(renumbering);
        }
    }
    if (!ok)
        writeConsole(context, QStringLiteral("WARNING: There was an error loading a material. "
                                             "This may alter the loaded cell volume."));
}

// Gives each renumbered material the lowest free id of the range that the
// document neither defines nor uses, and its cells that id.
void renumber(Core::OperationContext &context, ReadState &state)
{
    if (state.renumberings.empty())
        return;
    const boost::shared_ptr<Model::Materials::MaterialFactory> factory =
        Model::Materials::MaterialFactory::instance();
    // Materials added during the read are already in the registry. The keys of the map add the ids
    // that the document names but the registry lacks, so no new id can collide with one of them.
    std::set<unsigned> taken;
    for (const Model::Materials::Material &m : factory->getMaterials())
        taken.insert(m.getId());
    for (const auto &entry : state.idMap)
        taken.insert(entry.first);
    // The candidate only moves up, so ids given out in this loop need not be added to taken. With
    // FirstFreeId + 1 taken, two materials get FirstFreeId and FirstFreeId + 2.
    unsigned candidate = Model::Materials::MaterialFactory::FirstFreeId;
    for (Renumbering &r : state.renumberings) {
        while (candidate <= Model::Materials::MaterialFactory::LastFreeId && taken.count(candidate))
            ++candidate;
        if (candidate > Model::Materials::MaterialFactory::LastFreeId) {
            r.newId = 0;
            reportRangeFull(context, state);
            continue;
        }
        r.newId = int(candidate++);
        r.material.setId(unsigned(r.newId));
        factory->addMaterial(r.material);
    }
    for (const boost::shared_ptr<Model::Object> &object : state.objects) {
        const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
            boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (!volume)
            continue;
        bool changed = false;
        {
            // The locks end with the enclosing block, so rebuild below runs without them.
            Model::Automaton::TotalVolume::ArrayLocks locks(*volume);
            Model::Automaton::Voxel *const cells = locks.cells();
            Model::Automaton::Voxel *const next = locks.nextCells();
            const size_t n = volume->getCellCount();
            // Pieces of 65536 cells, the last one shorter: 200000 cells make 4 pieces, the last
            // with 3392 cells.
            const size_t perPiece = size_t(1) << 16;
            const int pieces = int((n + perPiece - 1) / perPiece);
            // One char per piece, written only by the thread that has the piece. A vector of bool
            // would pack the flags into shared bytes, and threads setting neighbouring flags would
            // race.
            std::vector<char> pieceChanged(size_t(pieces), 0);
            Util::SlabPartition::forEachSlab(pieces, [&](int p0, int p1) {
                for (int p = p0; p < p1; ++p) {
                    const size_t end = std::min(n, size_t(p + 1) * perPiece);
                    for (size_t i = size_t(p) * perPiece; i < end; ++i) {
                        const int32_t id = cells[i].material;
                        if (id < 0) {
                            // Both arrays get the new id, so that no placeholder remains in
                            // either; -3 looks up position 2.
                            cells[i].material = next[i].material = state.renumberings[size_t(-1 - id)].newId;
                            pieceChanged[size_t(p)] = 1;
                        }
                    }
                }
            });
            changed = std::find(pieceChanged.begin(), pieceChanged.end(), 1) != pieceChanged.end();
        }
        if (changed)
            volume->getPainter().rebuild();
    }
}

// False when the object's archiver could not build it; failure then holds
// the reason it gave, its last warning.
bool readObject(QXmlStreamReader &reader, Core::OperationContext &context, ReadState &state, StateTexts *texts,
                QString &failure)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    // An object without a usable type, or of a type that has no archiver, is passed over and does
    // not count as a failure.
    if (!attributes.hasAttribute(QLatin1String("object-type")))
        return true;
    bool ok = false;
    const unsigned type = attributes.value(QLatin1String("object-type")).toUInt(&ok);
    if (!ok || type > unsigned(INT_MAX))
        return true;
    const boost::shared_ptr<ObjectArchiver> archiver = context.getArchiverRegistry().archiverFor(int(type));
    if (!archiver)
        return true;
    archiver->setReader(&reader);
    archiver->setMaterialIdMap(&state.idMap);
    archiver->setStateTexts(texts);
    const boost::shared_ptr<Model::Object> object = archiver->loadObject();
    // The archiver comes from the registry and may outlive this read, whereas the reader, the map
    // and the texts belong to it, so the pointers are cleared before anything can return.
    archiver->setReader(nullptr);
    archiver->setMaterialIdMap(nullptr);
    archiver->setStateTexts(nullptr);
    const QStringList warnings = archiver->takeWarnings();
    for (const QString &warning : warnings)
        writeConsole(context, warning);
    if (!object) {
        if (!warnings.isEmpty())
            failure = warnings.last();
        return false;
    }
    context.getDocument().addObject(object);
    state.objects.push_back(object);
    return true;
}

// texts, when given, hold the ids of the volumes the reader reads, cut out
// of its text ahead.
bool read(QXmlStreamReader &reader, Core::OperationContext &context, QString *reason, StateTexts *texts)
{
    QString failure;
    ReadState state;
    // An XML error takes precedence over the given reason, since it is usually why the expected
    // element was not found.
    const auto fail = [&](const QString &why) {
        if (reason)
            *reason = reader.hasError() ? xmlError(reader, texts) : why;
        return false;
    };
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Document"))
        return fail(QStringLiteral("It does not begin with a \"Document\" element."));
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Header"))
        return fail(QStringLiteral("Its \"Document\" does not begin with a \"Header\"."));
    bool complete = true;
    // atEnd is also true after an XML error, so malformed input ends the loop and is reported
    // below.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("Object")) {
            // readObject stands first in the condition so that the objects after a failed one are
            // still read.
            if (!readObject(reader, context, state, texts, failure) && complete) {
                complete = false;
                if (failure.startsWith(QLatin1String("WARNING: ")))
                    failure.remove(0, 9);
            }
        } else if (reader.name() == QLatin1String("Material")) {
            readMaterial(reader, context, state);
        }
    }
    // The objects read before a fault stay, so they are renumbered too.
    renumber(context, state);
    if (reader.hasError()) {
        qCDebug(Util::lcModel) << "Model/Persistence/documentarchiver" << __LINE__ << Q_FUNC_INFO
                               << reader.errorString() << "at line" << reader.lineNumber() << "column"
                               << documentColumn(reader, texts);
        return fail(QString());
    }
    if (!complete)
        return fail(failure.isEmpty() ? QStringLiteral("An object in it cannot be read.") : failure);
    return true;
}

} // namespace

bool DocumentArchiver::writeDocument(QXmlStreamWriter &writer, Core::OperationContext &context)
{
    writer.setAutoFormatting(false);
    // The encoding goes into the XML declaration, so it has to be set before writeStartDocument.
    writer.setCodec("UTF-8");
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Document"));
    writer.writeEmptyElement(QStringLiteral("Header"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    for (const Model::Materials::Material &material : Model::Materials::MaterialFactory::instance()->getMaterials())
        MaterialArchiver::saveMaterial(&writer, material);
    ArchiverRegistry &registry = context.getArchiverRegistry();
    for (const boost::shared_ptr<Model::Object> &object : context.getDocument().getObjects()) {
        const boost::shared_ptr<ObjectArchiver> archiver = registry.archiverFor(object->getType());
        // An object without an archiver is left out of the file, and the write still counts as
        // successful.
        if (!archiver)
            continue;
        archiver->setWriter(&writer);
        archiver->saveObject(object);
        archiver->setWriter(nullptr);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) {
        qCDebug(Util::lcModel) << "Model/Persistence/documentarchiver" << __LINE__ << Q_FUNC_INFO
                               << "the document was not written";
        return false;
    }
    // A file device may hold back the last bytes, and their error, until flushed.
    QFileDevice *file = qobject_cast<QFileDevice *>(writer.device());
    // The cast gives null for a device that is no file, such as a buffer, and the check is then
    // skipped.
    if (file && (!file->flush() || file->error() != QFileDevice::NoError)) {
        qCDebug(Util::lcModel) << "Model/Persistence/documentarchiver" << __LINE__ << Q_FUNC_INFO
                               << file->errorString();
        return false;
    }
    return true;
}

bool DocumentArchiver::readDocument(QXmlStreamReader &reader, Core::OperationContext &context, QString *reason)
{
    return read(reader, context, reason, nullptr);
}

bool DocumentArchiver::readDocument(QIODevice &device, Core::OperationContext &context, QString *reason)
{
    StateTexts texts;
    // On failure the reader takes the device itself, so this relies on the position still being
    // where the document starts.
    if (!texts.read(device)) {
        QXmlStreamReader reader(&device);
        return read(reader, context, reason, nullptr);
    }
    QBuffer buffer;
    buffer.setData(texts.text());
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    return read(reader, context, reason, &texts);
}

} // namespace Persistence
} // namespace Model
