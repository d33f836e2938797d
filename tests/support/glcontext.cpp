/*
 * Creates the offscreen OpenGL context and prepares test cases that draw with it.
 */
#include "glcontext.h"

#include <QtTest>

GlContext::GlContext() : surface(new QOffscreenSurface), context(new QOpenGLContext), valid(false)
{
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    surface->setFormat(format);
    surface->create();
    context->setFormat(format);
    // Stops at the first step that fails, so valid means that all three succeeded.
    valid = surface->isValid() && context->create() && context->makeCurrent(surface.get());
}

GlContext::~GlContext()
{
    if (valid)
        context->doneCurrent();
}

bool GlContext::makeCurrent()
{
    return valid && context->makeCurrent(surface.get());
}

void GlTestCase::initTestCase()
{
    gl.reset(new GlContext);
    // QVERIFY returns on failure, so initGl() runs only with a current context.
    QVERIFY(gl->isValid());
    initGl();
}
