/*
 * Turns a list of batch steps into an indented XML document and back, writing each value's type
 * name beside its text so that loading can rebuild the value. Saving passes each step to
 * writeProcessData, which hands masks and vectors to their own writers. Loading moves from start
 * tag to start tag with advance, and readProcessData collects the Parameter tags that follow a
 * step. The writer and the reader are members, so each is bound to a local file object during one
 * save or load and detached again before that object goes. The type names written must match those
 * readParameterValue compares with.
 */
#include "UI/BatchRun/processlistarchiver.h"

#include "Util/logcategories.h"

#include <QColor>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cmath>

namespace Ui {

namespace {

// The text as a number in the C locale; 0 for anything else, values that
// are not finite included.
double numberOrZero(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

ProcessListArchiver::ProcessListArchiver(const QList<ProcessData> &list) : processList(list)
{
    ProcessData::registerTypes();
}

bool ProcessListArchiver::saveProcessList(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    writer.setDevice(&file);
    // The added line breaks and indents do no harm on loading, since advance passes over text
    // between tags.
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("Process-List"));
    // Document order is run order. A step's id is not written; a loaded step is built from its
    // type number.
    for (const ProcessData &step : processList)
        writeProcessData(step);
    writer.writeEndElement();
    writer.writeEndDocument();
    // The writer outlives the local file, so it must let go of it here.
    writer.setDevice(nullptr);
    // The save file's commit does not see an error of its last flush.
    if (writer.hasError() || !file.flush() || file.error() != QFileDevice::NoError) {
        // Without a commit the temporary file is dropped when the file object is destroyed.
        file.cancelWriting();
        return false;
    }
    // Puts the temporary file in place of the chosen one, which can still fail and then fails the
    // save.
    return file.commit();
}

void ProcessListArchiver::writeProcessData(const ProcessData &step)
{
    writer.writeStartElement(QStringLiteral("Process-Data"));
    writer.writeAttribute(QStringLiteral("process-type"), QString::number(step.type()));
    const QMap<QString, QVariant> parameters = step.parameters();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        const QVariant &value = it.value();
        // An empty element takes attributes only until the next element starts, so the value
        // writers below must add theirs before the loop goes on.
        writer.writeEmptyElement(QStringLiteral("Parameter"));
        writer.writeAttribute(QStringLiteral("parameter-name"), it.key());
        // The ids of these two custom types are not compile-time constants and cannot be case
        // labels in the switch.
        if (value.userType() == qMetaTypeId<MaskBytes>()) {
            writeVectorParameter(value.value<MaskBytes>());
        } else if (value.userType() == qMetaTypeId<Util::Vector3D>()) {
            writeVector3DParameter(value);
        } else {
            QString type, data;
            switch (value.userType()) {
            // An invalid value gets an empty type and empty data, and loads as an invalid value
            // again.
            case QMetaType::UnknownType:
                break;
            case QMetaType::Bool:
                type = QStringLiteral("bool");
                data = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                break;
            case QMetaType::Double:
                type = QStringLiteral("double");
                // Fifteen significant digits write 0.1 as "0.1" without binary noise; the last
                // bits of a double may be lost.
                data = QString::number(value.toDouble(), 'g', 15);
                break;
            case QMetaType::Float:
                type = QStringLiteral("float");
                // Six digits hide the noise of widening: 0.1f becomes 0.100000001490116 as a
                // double but is written "0.1".
                data = QString::number(double(value.toFloat()), 'g', 6);
                break;
            case QMetaType::QColor:
                type = QStringLiteral("QColor");
                // The form is "#rrggbb", so alpha is not kept.
                data = value.value<QColor>().name();
                break;
            default:
                // Takes int, uint and QString, whose Qt type names the reader knows; a type it
                // does not know loads as an invalid value.
                type = QString::fromLatin1(value.typeName());
                data = value.toString();
                break;
            }
            writer.writeAttribute(QStringLiteral("parameter-type"), type);
            writer.writeAttribute(QStringLiteral("parameter-data"), data);
        }
        writer.writeAttribute(QStringLiteral("parameter-visibility"),
                              step.isVisible(it.key()) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    writer.writeEndElement();
}

void ProcessListArchiver::writeVectorParameter(const MaskBytes &mask)
{
    // One character per byte, with any nonzero byte as '1': the bytes 1, 0, 1 become "101".
    QString data;
    data.reserve(int(mask.size()));
    for (const uint8_t byte : mask)
        data.append(byte ? QLatin1Char('1') : QLatin1Char('0'));
    writer.writeAttribute(QStringLiteral("parameter-type"), QStringLiteral("vector"));
    writer.writeAttribute(QStringLiteral("parameter-data"), data);
}

void ProcessListArchiver::writeVector3DParameter(const QVariant &value)
{
    const Util::Vector3D v = value.value<Util::Vector3D>();
    // The three components are joined by semicolons: (0, 1.5, 20) becomes "0;1.5;20".
    writer.writeAttribute(QStringLiteral("parameter-type"), QStringLiteral("Util::Vector3D"));
    writer.writeAttribute(QStringLiteral("parameter-data"), QString::number(v[0], 'g', 10) + QLatin1Char(';') +
                                                                QString::number(v[1], 'g', 10) + QLatin1Char(';') +
                                                                QString::number(v[2], 'g', 10));
}

void ProcessListArchiver::advance()
{
    // Reads at least once, so a call leaves the current tag; end tags and text are passed over. A
    // parse error also counts as the end.
    do {
        reader.readNext();
    } while (!reader.atEnd() && !reader.isStartElement());
}

void ProcessListArchiver::advanceAndLog()
{
    advance();
    qCDebug(Util::lcShell) << "UI/BatchRun/processlistarchiver" << __LINE__ << Q_FUNC_INFO << "CurrentTag: "
                           << reader.name() << " in line " << reader.lineNumber();
}

bool ProcessListArchiver::loadProcessList(const QString &fileName, QList<ProcessData> &list)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    reader.setDevice(&file);
    do {
        advanceAndLog();
    } while (!reader.atEnd() && reader.name() != QLatin1String("Process-List"));
    // Must be asked before the next advance moves off the tag.
    const bool rootRead = !reader.atEnd() && reader.name() == QLatin1String("Process-List");
    QList<ProcessData> read;
    advanceAndLog();
    while (!reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("Process-Data")) {
            // Leaves the reader on the next start tag that is not a Parameter, so advancing here
            // as well would lose a step.
            read.append(readProcessData());
        } else {
            qCDebug(Util::lcShell) << "UI/BatchRun/processlistarchiver" << __LINE__ << Q_FUNC_INFO
                                   << "Unknown tag found in file: " << reader.name() << " in line "
                                   << reader.lineNumber();
            // Without this the loop would stay on the unknown tag for good.
            advance();
        }
    }
    // Kept now, because setting another device resets the reader and its error.
    const bool wellFormed = !reader.hasError();
    if (!wellFormed)
        qCDebug(Util::lcShell) << "UI/BatchRun/processlistarchiver" << __LINE__ << Q_FUNC_INFO << "XML error"
                               << reader.errorString() << " in line " << reader.lineNumber();
    reader.setDevice(nullptr);
    if (!rootRead || !wellFormed)
        return false;
    list.append(read);
    return true;
}

// Expects the reader on a Process-Data start tag and takes that tag's attributes before moving on.
ProcessData ProcessListArchiver::readProcessData()
{
    qCDebug(Util::lcShell) << "UI/BatchRun/processlistarchiver" << __LINE__ << Q_FUNC_INFO << "Starting parse of : "
                           << reader.name() << " in line " << reader.lineNumber();
    bool ok = false;
    int type = reader.attributes().value(QLatin1String("process-type")).toInt(&ok);
    if (!ok)
        type = 0;
    QMap<QString, QVariant> values;
    QMap<QString, bool> visible;
    advanceAndLog();
    while (!reader.atEnd() && reader.isStartElement() && reader.name() == QLatin1String("Parameter")) {
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QLatin1String("parameter-name")).toString();
        const QString data = attributes.value(QLatin1String("parameter-data")).toString();
        const QString typeName = attributes.value(QLatin1String("parameter-type")).toString();
        // When a name occurs twice, the later entry replaces the earlier one here and in the
        // visibility map.
        values.insert(name, readParameterValue(data, typeName));
        const QStringRef visibility = attributes.value(QLatin1String("parameter-visibility"));
        // A missing visibility attribute means shown; a text other than "true" means hidden.
        visible.insert(name, visibility.isEmpty() || visibility == QLatin1String("true"));
        advanceAndLog();
    }
    ProcessData step(type);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        step.addParameter(it.key(), it.value(), visible.value(it.key()));
    return step;
}

QVariant ProcessListArchiver::readParameterValue(const QString &data, const QString &typeName)
{
    bool ok = false;
    if (typeName == QLatin1String("bool"))
        return QVariant(data == QLatin1String("true"));
    if (typeName == QLatin1String("float")) {
        const float f = float(numberOrZero(data));
        // A finite double can still overflow a float: 1e300 becomes infinity and is stored as 0.
        return QVariant(std::isfinite(f) ? f : 0.0f);
    }
    if (typeName == QLatin1String("double"))
        return QVariant(numberOrZero(data));
    if (typeName == QLatin1String("int")) {
        // Base 10 only: "12" gives 12, while "0x10" and "1.5" fail and give 0.
        const int value = data.toInt(&ok, 10);
        return QVariant(ok ? value : 0);
    }
    if (typeName == QLatin1String("uint")) {
        const uint value = data.toUInt(&ok, 10);
        return QVariant(ok ? value : 0u);
    }
    if (typeName == QLatin1String("QString"))
        return QVariant(data);
    if (typeName == QLatin1String("QColor"))
        return QVariant(QColor(data));
    if (typeName == QLatin1String("vector")) {
        // The text's length sets the mask's size, and a character other than '1' becomes 0.
        MaskBytes mask(size_t(data.size()));
        for (int i = 0; i < data.size(); ++i)
            mask[size_t(i)] = data[i] == QLatin1Char('1') ? 1 : 0;
        return QVariant::fromValue(mask);
    }
    if (typeName == QLatin1String("Util::Vector3D")) {
        if (data.isEmpty())
            return QVariant::fromValue(Util::Vector3D(0.0, 0.0, 0.0));
        const QStringList parts = data.split(QLatin1Char(';'));
        double xyz[3] = {0.0, 0.0, 0.0};
        // Missing components stay 0 and extra ones are ignored: "1;2" gives (1, 2, 0).
        for (int k = 0; k < 3 && k < parts.size(); ++k)
            xyz[k] = numberOrZero(parts[k]);
        return QVariant::fromValue(Util::Vector3D(xyz[0], xyz[1], xyz[2]));
    }
    // With an unknown type name the parameter keeps its name but has no value.
    return QVariant();
}

} // namespace Ui
