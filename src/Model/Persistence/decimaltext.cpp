#include "Model/Persistence/decimaltext.h"

#include <cmath>
#include <cstdio>

#include <locale.h>

namespace Model {
namespace Persistence {

namespace {

// The C library's %.<digits>g under the "C" locale for this thread only: the
// application object sets LC_NUMERIC from the user's locale, and Qt's own
// %g rounds halves differently.
QString printed(double value, int digits)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char buffer[48];
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t(nullptr);
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (previous)
        uselocale(previous);
    return QString::fromLatin1(buffer);
}

} // namespace

QString DecimalText::general(double value)
{
    return printed(value, 6);
}

QString DecimalText::shortestFloat(double value)
{
    const float target = static_cast<float>(value);
    if (!std::isfinite(target))
        return general(value);
    // The float's own text, so that a value read and written again keeps
    // it; checked with the readers' conversion, which goes through double.
    for (int digits = 6; digits < 9; ++digits) {
        const QString text = printed(double(target), digits);
        bool ok = false;
        if (text.toFloat(&ok) == target && ok)
            return text;
    }
    // Nine digits read back to the float, but next to the largest float the
    // nearest nine lie beyond it, which the reader refuses: there they are
    // taken from just inside it.
    const QString nearest = printed(double(target), 9);
    bool ok = false;
    if (nearest.toFloat(&ok) == target && ok)
        return nearest;
    return printed(double(target) * (1.0 - 1e-9), 9);
}

} // namespace Persistence
} // namespace Model
