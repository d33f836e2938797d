/*
 * Records what drawing code sends to the rasteriser and decodes the float stream into primitives.
 * The projection helper makes the recorded window coordinates easy to predict, and the counter
 * sums up a result by kind.
 */
#include "glfeedback.h"

#include <GL/gl.h>

std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()> &draw, bool *overflow, int bufferFloats)
{
    std::vector<GLfloat> buffer(size_t(bufferFloats), 0.0f);
    // OpenGL wants the buffer set before feedback mode is entered.
    glFeedbackBuffer(bufferFloats, GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number when they
    // did not fit.
    const GLint n = glRenderMode(GL_RENDER);
    if (overflow)
        *overflow = n < 0;
    std::vector<FeedbackPrimitive> prims;
    if (n < 0)
        return prims;
    const int stride = 7;   // x, y, z, r, g, b, a
    int i = 0;
    auto vertex = [&]() {
        FeedbackVertex v;
        for (int k = 0; k < 3; ++k)
            v.position[size_t(k)] = buffer[size_t(i + k)];
        for (int k = 0; k < 4; ++k)
            v.color[size_t(k)] = buffer[size_t(i + 3 + k)];
        i += stride;
        return v;
    };
    while (i < n) {
        const GLint token = GLint(buffer[size_t(i++)]);
        FeedbackPrimitive p;
        switch (token) {
        case GL_POINT_TOKEN:
            p.kind = FeedbackPrimitive::Point;
            p.vertices.push_back(vertex());
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            p.kind = FeedbackPrimitive::Line;
            p.vertices.push_back(vertex());
            p.vertices.push_back(vertex());
            break;
        // A polygon carries its vertex count after the token: a triangle takes 1 + 1 + 3 × 7 = 23
        // floats.
        case GL_POLYGON_TOKEN: {
            p.kind = FeedbackPrimitive::Polygon;
            const int count = int(buffer[size_t(i++)]);
            for (int k = 0; k < count; ++k)
                p.vertices.push_back(vertex());
            break;
        }
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            p.kind = FeedbackPrimitive::Other;
            p.vertices.push_back(vertex());
            break;
        case GL_PASS_THROUGH_TOKEN:
            p.kind = FeedbackPrimitive::Other;
            // A pass-through marker carries one float and no vertex; skipping it keeps the reading
            // in step.
            ++i;
            break;
        // The length of an unknown entry is not known, so reading ends with the primitives found
        // so far.
        default:
            return prims;
        }
        prims.push_back(p);
    }
    return prims;
}

void setPixelProjection(int w, int h, double depth)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int countKind(const std::vector<FeedbackPrimitive> &prims, FeedbackPrimitive::Kind kind)
{
    int n = 0;
    for (const auto &p : prims)
        n += p.kind == kind ? 1 : 0;
    return n;
}
