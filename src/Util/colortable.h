#ifndef UTIL_COLORTABLE_H
#define UTIL_COLORTABLE_H

#include "Util/vector4d.h"

namespace Util {

enum ColorRole {
    DefaultObjectColor = 0,
    DefaultObjectOutlineColor = 1,
    GridColor = 2,
    BackgroundColor = 3
};

enum ColorScheme {
    DefaultScheme = 0,
    LowScheme = 1,
    CustomScheme = 2
};

// The process-wide view colours by role and scheme. Main thread only.
class ColorTable
{
public:
    static const int RoleCount = 4;
    static const int SchemeCount = 3;

    static Vector4D getColor(int role, int scheme);
    static int getScheme();
    static void setScheme(int scheme);
    // Writes the custom column only; schemes 0 and 1 never change.
    static void setCustomColor(int role, const Vector4D &color);

private:
    struct Table;
    static Table &table();
};

// Tints a selected object's colour, channel by channel.
void highlightColor(float &r, float &g, float &b);

} // namespace Util

#endif
