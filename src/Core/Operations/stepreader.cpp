/*
 * Turns the loosely typed values of a batch step into checked C++ values. The read overloads take
 * name and range from a parameter row and pass them to the named readers, which first call
 * present, then convert, then test the range. A failure goes through fail, which records outcome
 * and reason. No reader sets the outcome back to Done, so a failure stays recorded until a later
 * one replaces it.
 */
#include "Core/Operations/stepreader.h"

#include "Model/Materials/materialfactory.h"

#include <climits>
#include <cmath>

namespace Core {
namespace Operations {

namespace {

// A mask fits a bit vector.
const quint64 MaxMaskCells = INT_MAX;

// 2^63 exactly: double(LLONG_MAX) rounds up to it, so a double is converted
// to 64 bits only when it lies below.
const double TwoTo63 = 9223372036854775808.0;

bool fitsIn64Bits(double d)
{
    // The range is half open because -2^63 is itself a 64-bit integer while 2^63 is not.
    return std::isfinite(d) && d >= -TwoTo63 && d < TwoTo63;
}

// A whole number in 64 bits. A floating-point value is rounded, as QVariant
// rounds it; a text that is no integer is read as a number and truncated when
// textAsNumber is set. False when there is no number or it does not fit.
bool wholeNumber(const QVariant &v, bool textAsNumber, qlonglong &n)
{
    const int type = v.userType();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = v.toDouble();
        if (!fitsIn64Bits(d))
            return false;
        n = qRound64(d);
        return true;
    }
    // An unsigned value above LLONG_MAX has no qlonglong equal to it, so it is refused before the
    // conversion.
    if (type == QMetaType::ULongLong && v.toULongLong() > quint64(LLONG_MAX))
        return false;
    bool ok = false;
    n = v.toLongLong(&ok);
    // The text "2.7" is no integer: without textAsNumber (readInt) it fails here, with it
    // (readUnsigned) it goes on and becomes 2. A double 2.7 was already rounded to 3 above.
    if (ok || !textAsNumber)
        return ok;
    const double d = v.toDouble(&ok);
    if (!ok || !fitsIn64Bits(d))
        return false;
    n = qlonglong(d);
    return true;
}

// The failure line of a value outside its range, each number in its own type.
template <class V, class L>
QString outsideRange(const QString &name, V v, L minimum, L maximum)
{
    return QStringLiteral("\"%1\" is %2, outside %3 to %4").arg(name).arg(v).arg(minimum).arg(maximum);
}

} // namespace

StepReader::StepReader(const QVariantMap &p) : parameters(p), outcome(Done)
{
}

StepReader::Outcome StepReader::fail(Outcome o, const QString &why)
{
    outcome = o;
    reason = why;
    return o;
}

bool StepReader::read(const StepParameter &p, double &value)
{
    return readDouble(QLatin1String(p.name), p.minimum, p.maximum, value);
}

bool StepReader::read(const StepParameter &p, float &value)
{
    return readFloat(QLatin1String(p.name), p.minimum, p.maximum, value);
}

bool StepReader::read(const StepParameter &p, unsigned &value)
{
    // A Material row does not use its own minimum and maximum; the registry decides which ids are
    // valid.
    if (p.type == StepParameter::Material)
        return readMaterial(QLatin1String(p.name), value);
    // The row's limits are doubles and lose any fraction here, so an Unsigned row needs limits
    // that are not negative.
    return readUnsigned(QLatin1String(p.name), quint64(p.minimum), quint64(p.maximum), value);
}

bool StepReader::read(const StepParameter &p, int &value)
{
    return readInt(QLatin1String(p.name), int(p.minimum), int(p.maximum), value);
}

bool StepReader::read(const StepParameter &p, bool &value)
{
    return readBool(QLatin1String(p.name), value);
}

bool StepReader::present(const QString &name)
{
    // An absent name and a stored invalid QVariant both give an invalid value, so both count as
    // missing.
    if (parameters.value(name).isValid())
        return true;
    fail(MissingParameter, QStringLiteral("missing parameter \"%1\"").arg(name));
    return false;
}

bool StepReader::readDouble(const QString &name, double minimum, double maximum, double &value)
{
    if (!present(name))
        return false;
    bool ok = false;
    const double v = parameters.value(name).toDouble(&ok);
    // NaN has to be caught here, since both comparisons of the range test are false for it and
    // would let it through.
    if (!ok || !std::isfinite(v)) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not a number").arg(name));
        return false;
    }
    if (v < minimum || v > maximum) {
        fail(NotConvertible, outsideRange(name, v, minimum, maximum));
        return false;
    }
    value = v;
    return true;
}

bool StepReader::readFloat(const QString &name, double minimum, double maximum, float &value)
{
    double v = 0.0;
    if (!readDouble(name, minimum, maximum, v))
        return false;
    value = float(v);
    return true;
}

bool StepReader::readWholeNumber(const QString &name, bool textAsNumber, qlonglong &n)
{
    if (!present(name))
        return false;
    if (!wholeNumber(parameters.value(name), textAsNumber, n)) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not a whole number").arg(name));
        return false;
    }
    return true;
}

bool StepReader::readUnsigned(const QString &name, quint64 minimum, quint64 maximum, unsigned &value)
{
    // Read in 64 bits, so a negative or huge value is seen as such.
    qlonglong n = 0;
    if (!readWholeNumber(name, true, n))
        return false;
    // The sign is tested first because the cast would turn -1 into a huge positive number. The
    // narrowing below keeps the value only if maximum is at most UINT_MAX.
    if (n < 0 || quint64(n) < minimum || quint64(n) > maximum) {
        fail(NotConvertible, outsideRange(name, n, minimum, maximum));
        return false;
    }
    value = unsigned(n);
    return true;
}

bool StepReader::readInt(const QString &name, int minimum, int maximum, int &value)
{
    qlonglong n = 0;
    if (!readWholeNumber(name, false, n))
        return false;
    if (n < minimum || n > maximum) {
        fail(NotConvertible, outsideRange(name, n, minimum, maximum));
        return false;
    }
    value = int(n);
    return true;
}

bool StepReader::readBool(const QString &name, bool &value)
{
    if (!present(name))
        return false;
    const QVariant v = parameters.value(name);
    // This looks at the type and not at the content, so a text passes whatever it says; toBool
    // then reads "false" and "0" as false and "abc" as true.
    if (!v.canConvert<bool>()) {
        fail(NotConvertible, QStringLiteral("\"%1\" is not true or false").arg(name));
        return false;
    }
    value = v.toBool();
    return true;
}

bool StepReader::readText(const QString &name, QString &value)
{
    if (!present(name))
        return false;
    value = parameters.value(name).toString();
    return true;
}

bool StepReader::readMaterial(const QString &name, unsigned &id)
{
    // id is written here already, so it holds the refused number when the registry test below
    // fails.
    if (!readUnsigned(name, 1, UINT_MAX, id))
        return false;
    // An unknown id is recognised by the returned material carrying a different one.
    if (Model::Materials::MaterialFactory::instance()->getMaterial(id).getId() != id) {
        fail(NotConvertible, QStringLiteral("material id %1 is not defined").arg(id));
        return false;
    }
    return true;
}

bool StepReader::readMask(const QString &prefix, QBitArray &bits, unsigned &width, unsigned &height)
{
    const QString name = prefix + QStringLiteral(" Mask");
    // The height is read before the width, so when both are missing the reason names the height.
    if (!present(name) || !readUnsigned(name + QStringLiteral(" Height"), 0, MaxMaskCells, height) ||
        !readUnsigned(name + QStringLiteral(" Width"), 0, MaxMaskCells, width))
        return false;
    const QVariant value = parameters.value(name);
    // A value that holds no mask is an empty one.
    const MaskBytes bytes = value.userType() == qMetaTypeId<MaskBytes>() ? value.value<MaskBytes>() : MaskBytes();
    // Multiplied in 64 bits: 70000 x 70000 is 4900000000, which would wrap to 605032704 in 32 bits
    // and could then match a wrong byte count.
    const quint64 cells = quint64(width) * height;
    // An empty mask passes only when width or height is 0. The upper limit keeps the int
    // conversions below in range.
    if (cells > MaxMaskCells || quint64(bytes.size()) != cells) {
        fail(NotConvertible, QStringLiteral("\"%1\" holds %2 cells, not %3 x %4").arg(name).arg(bytes.size()).arg(width).arg(height));
        return false;
    }
    bits = QBitArray(int(cells));
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i])
            bits.setBit(int(i));
    return true;
}

} // namespace Operations
} // namespace Core
