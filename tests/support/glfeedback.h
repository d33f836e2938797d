#ifndef TESTS_SUPPORT_GLFEEDBACK_H
#define TESTS_SUPPORT_GLFEEDBACK_H

#include <array>
#include <functional>
#include <vector>

// Runs drawing code in OpenGL feedback mode and returns what reached the
// rasteriser: points, lines and polygons with window coordinates and colours.
struct FeedbackVertex
{
    std::array<float, 3> position;
    std::array<float, 4> color;
};

struct FeedbackPrimitive
{
    enum Kind { Point, Line, Polygon, Other };
    Kind kind;
    std::vector<FeedbackVertex> vertices;
};

// With a current context. Returns an empty list and sets overflow when the
// buffer was too small.
std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()> &draw, bool *overflow = nullptr,
                                               int bufferFloats = 1 << 22);

// Viewport (0, 0, w, h) with an orthographic projection that maps scene x and
// y onto window pixels, depth −depth … depth, and an identity modelview.
void setPixelProjection(int w, int h, double depth = 10000);

int countKind(const std::vector<FeedbackPrimitive> &prims, FeedbackPrimitive::Kind kind);

#endif
