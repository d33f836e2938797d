/*
 * Turns a process into XML and back, with its material ids kept as one text in a child element.
 * Saving nests that child between the start and the end of "Process". Loading checks the
 * attributes first and moves the reader on to the child when they are acceptable, so a refused
 * process leaves the reader where it was. The functions share no state; the position of the stream
 * is what links one step to the next.
 */
#include "Model/Persistence/processarchiver.h"

#include "Util/logcategories.h"

#include <QStringList>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <climits>

namespace Model {
namespace Persistence {

using Model::Process::Process;

void ProcessArchiver::saveProcess(const Process &process, QXmlStreamWriter *writer)
{
    if (!writer)
        return;
    // Attributes attach to the element just started, so they must all be written before the child.
    writer->writeStartElement(QStringLiteral("Process"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    writer->writeAttribute(QStringLiteral("name"), process.getName());
    writer->writeAttribute(QStringLiteral("process-id"), QString::number(static_cast<unsigned>(process.getId())));
    saveCompatibleMaterials(process, writer);
    writer->writeEndElement();
}

void ProcessArchiver::saveCompatibleMaterials(const Process &process, QXmlStreamWriter *writer)
{
    if (!writer)
        return;
    QStringList ids;
    for (unsigned id : process.getCompatibleMaterialIds())
        ids << QString::number(id);
    // Ids 1, 4 and 7 give "1;4;7". No ids give an element without text, which loads as an empty
    // list again.
    writer->writeTextElement(QStringLiteral("CompatibleMaterials"), ids.join(QLatin1Char(';')));
}

Process ProcessArchiver::loadProcess(QXmlStreamReader *reader, bool &ok)
{
    ok = false;
    if (!reader || reader->name() != QLatin1String("Process"))
        return Process();

    QString name;
    unsigned id = 0;
    // One malformed number refuses the process, whatever follows it. A missing version passes; a
    // missing process-id leaves id at 0, which the check below refuses.
    bool parsed = true;
    const QXmlStreamAttributes attributes = reader->attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString attributeName = attribute.name().toString();
        const QString value = attribute.value().toString();
        qCDebug(Util::lcModel).noquote()
            << "Model/Persistence/processarchiver" << __LINE__ << Q_FUNC_INFO
            << QStringLiteral("attribute: ") + attributeName + QStringLiteral(" -> ") + value;
        bool numberOk = true;
        if (attributeName == QLatin1String("process-id"))
            id = value.toUInt(&numberOk);
        else if (attributeName == QLatin1String("name"))
            name = value;
        else if (attributeName == QLatin1String("version"))
            value.toUInt(&numberOk);
        if (!numberOk)
            parsed = false;
    }

    // The id is held signed: a larger one would turn negative.
    if (!parsed || id == 0 || id > unsigned(INT_MAX) || name.isEmpty())
        return Process();

    const std::vector<unsigned> ids = loadCompatibleMaterials(reader);
    // Asked after the child has been read, so that an XML error met there also clears ok. A
    // missing child alone does not.
    ok = !reader->hasError();
    return Process(name, static_cast<int>(id), ids);
}

std::vector<unsigned> ProcessArchiver::loadCompatibleMaterials(QXmlStreamReader *reader)
{
    std::vector<unsigned> ids;
    if (!reader || !reader->readNextStartElement())
        return ids;
    qCDebug(Util::lcModel) << "Model/Persistence/processarchiver" << __LINE__ << Q_FUNC_INFO << "Element: "
                           << reader->name();
    if (reader->name() != QLatin1String("CompatibleMaterials") || reader->readNext() != QXmlStreamReader::Characters)
        return ids;

    const QString text = reader->text().toString();
    qCDebug(Util::lcModel) << "Model/Persistence/processarchiver" << __LINE__ << Q_FUNC_INFO << "text-> " << text;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "3;;x;5" gives 3 and 5: the split drops the empty piece and the number check drops the
    // malformed one.
    for (const QString &part : parts) {
        bool numberOk = false;
        const unsigned id = part.toUInt(&numberOk);
        if (numberOk)
            ids.push_back(id);
    }
    return ids;
}

} // namespace Persistence
} // namespace Model
