#include "Model/Persistence/documentarchiver.h"

#include "Core/operationcontext.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/archiverregistry.h"
#include "Model/Persistence/materialarchiver.h"
#include "Model/Persistence/objectarchiver.h"
#include "Model/Persistence/statetexts.h"
#include "Model/document.h"
#include "Model/object.h"
#include "UI/Console/consolemodel.h"
#include "Util/logcategories.h"

#include <QBuffer>
#include <QFileDevice>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <climits>
#include <map>

namespace Model {
namespace Persistence {

namespace {

typedef std::map<unsigned, unsigned> IdMap;

void writeConsole(Core::OperationContext &context, const QString &text)
{
    context.getConsoleModel().writeMessage(text.toStdString());
}

// The column is the document's, counting the texts cut out of what the
// reader read.
qint64 documentColumn(const QXmlStreamReader &reader, const StateTexts *texts)
{
    return texts ? texts->documentColumn(reader.characterOffset(), reader.columnNumber()) : reader.columnNumber();
}

QString xmlError(const QXmlStreamReader &reader, const StateTexts *texts)
{
    QString text = reader.errorString();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("%1 at line %2, column %3.")
        .arg(text)
        .arg(reader.lineNumber())
        .arg(documentColumn(reader, texts));
}

// A conflicting material finds no free id once the registry's range is full:
// its cells are then read as empty, with one warning for the document.
void readMaterial(QXmlStreamReader &reader, Core::OperationContext &context, IdMap &idMap, bool &rangeFullReported)
{
    bool ok = false;
    Model::Materials::Material material = MaterialArchiver::loadMaterial(&reader, ok);
    const boost::shared_ptr<Model::Materials::MaterialFactory> factory =
        Model::Materials::MaterialFactory::instance();
    if (ok) {
        const unsigned fileId = material.getId();
        const Model::Materials::Material known = factory->getMaterial(fileId);
        if (known.getId() != fileId) {
            factory->addMaterial(material);
            idMap[fileId] = fileId;
        } else if (known == material) {
            idMap[fileId] = fileId;
        } else {
            const unsigned newId = factory->nextFreeMaterialId();
            if (newId == 0) {
                idMap[fileId] = 0;
                if (!rangeFullReported)
                    writeConsole(context, QStringLiteral("WARNING: No free material id is left. The cells of "
                                                         "materials that differ from the registry's are loaded empty."));
                rangeFullReported = true;
            } else {
                idMap[fileId] = newId;
                material.setId(newId);
                factory->addMaterial(material);
            }
        }
    }
    if (!ok)
        writeConsole(context, QStringLiteral("WARNING: There was an error loading a material. "
                                             "This may alter the loaded cell volume."));
}

// False when the object's archiver could not build it; failure then holds
// its first warning.
bool readObject(QXmlStreamReader &reader, Core::OperationContext &context, IdMap &idMap, StateTexts *texts,
                QString &failure)
{
    const QXmlStreamAttributes attributes = reader.attributes();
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
    archiver->setMaterialIdMap(&idMap);
    archiver->setStateTexts(texts);
    const boost::shared_ptr<Model::Object> object = archiver->loadObject();
    archiver->setReader(nullptr);
    archiver->setMaterialIdMap(nullptr);
    archiver->setStateTexts(nullptr);
    const QStringList warnings = archiver->takeWarnings();
    for (const QString &warning : warnings)
        writeConsole(context, warning);
    if (!object) {
        if (!warnings.isEmpty())
            failure = warnings.first();
        return false;
    }
    context.getDocument().addObject(object);
    return true;
}

// texts, when given, hold the ids of the volumes the reader reads, cut out
// of its text ahead.
bool read(QXmlStreamReader &reader, Core::OperationContext &context, QString *reason, StateTexts *texts)
{
    QString failure;
    bool rangeFullReported = false;
    const auto fail = [&](const QString &why) {
        if (reason)
            *reason = reader.hasError() ? xmlError(reader, texts) : why;
        return false;
    };
    IdMap idMap;
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Document"))
        return fail(QStringLiteral("It does not begin with a \"Document\" element."));
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Header"))
        return fail(QStringLiteral("Its \"Document\" does not begin with a \"Header\"."));
    bool complete = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("Object")) {
            if (!readObject(reader, context, idMap, texts, failure) && complete) {
                complete = false;
                if (failure.startsWith(QLatin1String("WARNING: ")))
                    failure.remove(0, 9);
            }
        } else if (reader.name() == QLatin1String("Material")) {
            readMaterial(reader, context, idMap, rangeFullReported);
        }
    }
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
