/*
 * Converts a material to and from one empty XML element whose attributes carry its values. Saving
 * writes the attributes in a fixed order; loading takes them in any order, passes over unknown
 * ones and reports through ok whether the element gave a usable id and name. Loading expects the
 * reader on the element's start and does not advance it.
 */
#include "Model/Persistence/materialarchiver.h"

#include "Model/Persistence/decimaltext.h"
#include "Util/logcategories.h"

#include <QColor>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <limits>

namespace Model {
namespace Persistence {

using Model::Materials::Material;

namespace {

QString hexChannel(float channel)
{
    // Truncates instead of rounding: 0.5 gives 127 and the text 7F. Two digits per channel need a
    // value from 0 to 1.
    const int value = static_cast<int>(channel * 255.0f);
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString MaterialArchiver::formatNumber(double value)
{
    return DecimalText::general(value);
}

QString MaterialArchiver::formatColor(const Material::Color &color)
{
    // Alpha comes first, as QColor reads a color of eight hex digits: opaque red is #FFFF0000.
    return QStringLiteral("#") + hexChannel(color[3]) + hexChannel(color[0]) + hexChannel(color[1])
           + hexChannel(color[2]);
}

bool MaterialArchiver::saveMaterial(QXmlStreamWriter *writer, const Material &material)
{
    if (!writer)
        return false;
    writer->writeEmptyElement(QStringLiteral("Material"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    writer->writeAttribute(QStringLiteral("name"), material.getName());
    writer->writeAttribute(QStringLiteral("material-id"), QString::number(material.getId()));
    writer->writeAttribute(QStringLiteral("density"), formatNumber(material.getDensity()));
    writer->writeAttribute(QStringLiteral("poisson-ratio"), formatNumber(material.getPoissonRatio()));
    writer->writeAttribute(QStringLiteral("young-modulus"), formatNumber(material.getYoungModulus()));
    writer->writeAttribute(QStringLiteral("color"), formatColor(material.getColor()));
    // The error state belongs to the whole stream, so a failure before this material also gives
    // false.
    return !writer->hasError();
}

Material MaterialArchiver::loadMaterial(QXmlStreamReader *reader, bool &ok)
{
    Material material;
    ok = false;
    if (!reader || reader->name() != QLatin1String("Material"))
        return material;

    bool named = false;
    const QXmlStreamAttributes attributes = reader->attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringRef name = attribute.name();
        const QString value = attribute.value().toString();
        qCDebug(Util::lcModel).noquote() << "Model/Persistence/materialarchiver" << __LINE__ << Q_FUNC_INFO
                                         << QStringLiteral("attribute: ") + name.toString();
        if (name == QLatin1String("name")) {
            material.setName(value);
            named = true;
        } else if (name == QLatin1String("material-id")) {
            // Text that is no number gives 0, and so does an id above the int range, such as
            // 3000000000; the material is then refused below. Cells hold signed ids, whose
            // negative values serve as placeholders during a read.
            unsigned id = value.toUInt();
            if (id > static_cast<unsigned>(std::numeric_limits<int>::max()))
                id = 0;
            material.setId(id);
        } else if (name == QLatin1String("density")) {
            // Text that is no number gives 0 here, which does not affect ok.
            material.setDensity(value.toFloat());
        } else if (name == QLatin1String("poisson-ratio")) {
            material.setPoissonRatio(value.toFloat());
        } else if (name == QLatin1String("young-modulus")) {
            material.setYoungModulus(value.toFloat());
        } else if (name == QLatin1String("color")) {
            QColor color;
            // Color names are accepted besides hex digits; anything QColor cannot read becomes
            // opaque black.
            color.setNamedColor(value);
            if (color.isValid())
                material.setColor(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                                  static_cast<float>(color.blueF()), static_cast<float>(color.alphaF()));
            else
                material.setColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    // Without a name attribute the element has no name, although the
    // material keeps the placeholder "Empty".
    ok = material.getId() != 0 && named && !material.getName().isEmpty();
    // Returned with whatever was read even when ok is false, so the caller has to check ok first.
    return material;
}

} // namespace Persistence
} // namespace Model
