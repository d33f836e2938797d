#ifndef TESTS_SUPPORT_GLCONTEXT_H
#define TESTS_SUPPORT_GLCONTEXT_H

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

// An OpenGL context made current on an offscreen surface, for tests of
// drawing code that run under xvfb-run. isValid() is false without a display.
class GlContext
{
public:
    GlContext();
    ~GlContext();

    bool isValid() const { return valid; }
    bool makeCurrent();

private:
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    bool valid;
};

#endif
