/*
 * Keeps the last two mouse points, with a depth z that depends on the mode, and turns the pair
 * into a view change. The owner calls resize() first, then press(), then move() for each mouse
 * step, and reads the result with getDelta(). The two points swap roles through the index current,
 * so nothing is copied between steps.
 */
#include "UI/trackball.h"

#include <algorithm>
#include <cmath>

namespace Ui {

static const float Pi = 3.1415927f;

Trackball::Trackball()
    : current(0), centre{{0.0f, 0.0f, 0.0f}}, width(0.0f), height(0.0f), radius(0.0f),
      panScale(0.0f), mode(RotateMode)
{
    points[0] = {{0.0f, 0.0f, 0.0f}};
    points[1] = {{0.0f, 0.0f, 0.0f}};
}

void Trackball::resize(float w, float h)
{
    width = w;
    height = h;
    radius = std::max(w / 2.0f, h / 2.0f);
}

void Trackball::setPanScale(float s)
{
    panScale = s;
}

void Trackball::toCentred(float x, float y, float &X, float &Y) const
{
    X = x - width / 2.0f;
    // In an 800 by 600 view, (500, 200) becomes (100, 100).
    Y = height / 2.0f - y;
}

float Trackball::lampZ(float X, float Y) const
{
    const float arg = radius * radius - X * X - Y * Y;
    // Height of a half sphere over the view, and 0 outside its rim.
    return arg > 0.0f ? std::sqrt(arg) : 0.0f;
}

void Trackball::press(float x, float y, int m)
{
    mode = m;
    current = 1 - current;
    float X, Y;
    toCentred(x, y, X, Y);
    // Both points get the new position, so a pan read right after the press is zero.
    for (auto &p : points) {
        p[0] = X;
        p[1] = Y;
    }
    std::array<float, 3> &p = points[current];
    if (mode == LampMode) {
        p[2] = lampZ(X, Y);
    } else if (mode == RotateMode) {
        const float wh = width + height;
        // Half an ellipsoid that touches the view's edges: 800 by 600 gives z = 700 at the centre
        // and 0 at X = 400, Y = 0.
        const float arg = (wh * wh / 4.0f) * (1.0f - 4.0f * X * X / (width * width) - 4.0f * Y * Y / (height * height));
        p[2] = arg > 0.0f ? std::sqrt(arg) : 0.0f;
    }
}

// The rotate surface here has X²/width², not 4X²/width² as on press: the
// press and move formulas are kept as they are.
void Trackball::move(float x, float y)
{
    // The former current point becomes the previous one, and the older one is overwritten.
    current = 1 - current;
    float X, Y;
    toCentred(x, y, X, Y);
    std::array<float, 3> &p = points[current];
    p[0] = X;
    p[1] = Y;
    if (mode == LampMode) {
        p[2] = lampZ(X, Y);
    } else if (mode == RotateMode) {
        const float wh = width + height;
        const float arg = (wh * wh / 4.0f) * (1.0f - X * X / (width * width) - Y * Y / (height * height));
        p[2] = arg > 0.0f ? std::sqrt(arg) : 0.0f;
    }
}

bool Trackball::getDelta(Delta &delta, int m) const
{
    if (m != mode)
        return false;
    const std::array<float, 3> &cur = points[current];
    const std::array<float, 3> &prev = points[1 - current];
    if (mode == RotateMode) {
        // The cross product of previous and current is the rotation axis; parallel points leave it
        // zero.
        std::array<float, 3> axis = {{prev[1] * cur[2] - prev[2] * cur[1],
                                      prev[2] * cur[0] - prev[0] * cur[2],
                                      prev[0] * cur[1] - prev[1] * cur[0]}};
        const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (len != 0.0f)
            for (float &a : axis)
                a /= len;
        const float lp = std::sqrt(prev[0] * prev[0] + prev[1] * prev[1] + prev[2] * prev[2]);
        const float lc = std::sqrt(cur[0] * cur[0] + cur[1] * cur[1] + cur[2] * cur[2]);
        // The cross product's length over both lengths is the sine of the angle: 0.5 gives 30
        // degrees.
        float s = len / (lp * lc);
        // Rounding can carry the ratio past 1, and a zero-length point gives
        // 0/0; either would turn the angle into NaN and freeze the view.
        s = std::isnan(s) ? 0.0f : std::min(1.0f, std::max(-1.0f, s));
        delta.axis = axis;
        delta.angle = std::asin(s) * 180.0f / Pi;
    } else if (mode == PanMode) {
        // Needs a nonzero setPanScale() first, as the constructor leaves 0.
        delta.dx = (cur[0] - prev[0]) / panScale;
        delta.dy = (cur[1] - prev[1]) / panScale;
    } else if (mode == LampMode) {
        // A direction taken from the current point alone, not a difference.
        delta.azimuth = std::atan2(cur[1], cur[0]);
        delta.elevation = std::atan2(cur[2], std::sqrt(cur[0] * cur[0] + cur[1] * cur[1]));
    }
    return true;
}

} // namespace Ui
