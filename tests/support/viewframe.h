#ifndef TESTS_SUPPORT_VIEWFRAME_H
#define TESTS_SUPPORT_VIEWFRAME_H

#include "UI/camera.h"
#include "UI/lighting.h"

#include <QImage>
#include <QOpenGLFramebufferObject>

#include <array>
#include <functional>

// Offscreen frames in the view's own state: its lamp, material and colour
// tracking, culling and a parallel projection of `scale` pixels per unit,
// with the camera's axis at `axis` (the point -axis shows in the middle).
// Needs a current context.
class ViewFrame
{
public:
    static const int Width = 320, Height = 240;

    explicit ViewFrame(const std::array<float, 3> &axis);

    QImage draw(const std::function<void()> &drawing, float scale, int rx, int rz);

private:
    QOpenGLFramebufferObject frame;
    Ui::Camera camera;
    Ui::Lighting lighting;
    std::array<float, 3> axis;
};

// Pixels whose channels differ by more than the rounding of a lit colour.
bool samePixel(QRgb p, QRgb q);
int differingPixels(const QImage &a, const QImage &b);

#endif
