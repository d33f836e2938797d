#ifndef TESTS_SUPPORT_GLCONTEXT_H
#define TESTS_SUPPORT_GLCONTEXT_H

#include <QObject>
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

// A test case that draws: its context is made current before the first test
// function, and the run stops there without one. initGl() then sets up what
// the whole case draws with.
class GlTestCase : public QObject
{
    Q_OBJECT

protected:
    virtual void initGl() {}

    std::unique_ptr<GlContext> gl;

private slots:
    void initTestCase();
};

#endif
