/*
 * Keeps one colour for each pair of role and scheme in a single table shared by the static
 * functions. Setters ignore indices out of range. The current scheme is only remembered here:
 * getColor takes its scheme from the caller and does not look at it.
 */
#include "Util/colortable.h"

namespace Util {

struct ColorTable::Table
{
    Vector4D entries[RoleCount][SchemeCount];
    int currentScheme;

    Table() : currentScheme(DefaultScheme)
    {
        entries[0][0] = Vector4D(0, 0, 0, 1);
        entries[0][1] = Vector4D(1, 1, 1, 1);
        entries[0][2] = Vector4D(1, 0, 0, 1);
        entries[1][0] = Vector4D(1, 1, 1, 1);
        entries[1][1] = Vector4D(0, 0, 0, 1);
        entries[1][2] = Vector4D(1, 1, 1, 1);
        for (int s = 0; s < SchemeCount; ++s)
            entries[2][s] = Vector4D(0.4, 0.4, 0.4, 1);
        entries[3][0] = Vector4D(0, 0, 0, 0);
        entries[3][1] = Vector4D(1, 1, 1, 0);
        entries[3][2] = Vector4D(0, 0, 0, 0);
    }
};

// Built on first use, so it is ready whichever static initialiser asks first.
ColorTable::Table &ColorTable::table()
{
    static Table t;
    return t;
}

static bool validEntry(int role, int scheme)
{
    return role >= 0 && role < ColorTable::RoleCount && scheme >= 0 && scheme < ColorTable::SchemeCount;
}

Vector4D ColorTable::getColor(int role, int scheme)
{
    // An index out of range gives (0, 0, 0, 0) rather than an error.
    if (!validEntry(role, scheme))
        return Vector4D();
    return table().entries[role][scheme];
}

int ColorTable::getScheme()
{
    return table().currentScheme;
}

void ColorTable::setScheme(int scheme)
{
    if (scheme >= 0 && scheme < SchemeCount)
        table().currentScheme = scheme;
}

void ColorTable::setCustomColor(int role, const Vector4D &color)
{
    if (validEntry(role, CustomScheme))
        table().entries[role][CustomScheme] = color;
}

// Shifts the channel by 0.3 and wraps at 1: 0.4 becomes 0.7 and 1 becomes 0.3. The comparison runs
// in double, so 0.7f, which lies just below 0.7, goes up to 1 and not down to 0.
static float highlightChannel(float c)
{
    const double v = c;
    return static_cast<float>(v >= 0.7 ? v - 0.7 : v + 0.3);
}

void highlightColor(float &r, float &g, float &b)
{
    r = highlightChannel(r);
    g = highlightChannel(g);
    b = highlightChannel(b);
}

} // namespace Util
