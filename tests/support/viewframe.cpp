/*
 * Renders a drawing callback into an offscreen framebuffer and compares the resulting images pixel
 * by pixel with a small tolerance.
 */
#include "viewframe.h"

#include "UI/glwidget.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

ViewFrame::ViewFrame(const std::array<float, 3> &a)
    : frame(Width, Height, QOpenGLFramebufferObject::Depth), lighting(300.0f, float(M_PI / 3.0), float(M_PI / 4.0)),
      axis(a)
{
}

QImage ViewFrame::draw(const std::function<void()> &drawing, float scale, int rx, int rz)
{
    frame.bind();
    Ui::GLWidget::initializeViewState(lighting);
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float depth = 40.0f;
    // Dividing by scale makes one unit cover scale pixels: at scale 10 the view spans -16 to 16
    // across and -12 to 12 upwards.
    glOrtho(-Width * 0.5 / scale, Width * 0.5 / scale, -Height * 0.5 / scale, Height * 0.5 / scale, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    camera.setRotationAngles(rx, 0, rz);
    camera.setAxisPosition(axis[0], axis[1], axis[2]);
    camera.apply();
    // OpenGL transforms light positions by the modelview matrix in force when they are set, so the
    // camera is applied first.
    lighting.uploadPositions();
    glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    drawing();
    glFinish();
    frame.release();
    return frame.toImage();
}

bool samePixel(QRgb p, QRgb q)
{
    // A difference of 2 in a channel still matches and 3 does not; alpha is ignored.
    return std::abs(qRed(p) - qRed(q)) <= 2 && std::abs(qGreen(p) - qGreen(q)) <= 2 && std::abs(qBlue(p) - qBlue(q)) <= 2;
}

int differingPixels(const QImage &a, const QImage &b)
{
    // The bounds come from a alone, so b must be at least as large.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!samePixel(a.pixel(x, y), b.pixel(x, y)))
                ++n;
    return n;
}
