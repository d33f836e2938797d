#ifndef UI_TRACKBALL_H
#define UI_TRACKBALL_H

#include <array>

namespace Ui {

// Maps mouse positions in the view to rotations, pan steps and lamp
// directions. Widget positions are taken with the origin moved to the
// centre of the view and y pointing up.
class Trackball
{
public:
    enum Mode { LampMode = 0, PanMode = 1, RotateMode = 3 };

    // One of: a rotation (axis, angle in degrees), a pan step (dx, dy) or a
    // lamp direction (azimuth, elevation in radians), by the mode asked for.
    struct Delta
    {
        std::array<float, 3> axis{{0.0f, 0.0f, 0.0f}};
        float angle = 0.0f;
        float dx = 0.0f;
        float dy = 0.0f;
        float azimuth = 0.0f;
        float elevation = 0.0f;
    };

    Trackball();

    void resize(float width, float height);
    void setPanScale(float scale);
    void press(float x, float y, int mode);
    void move(float x, float y);
    // Gives nothing, and false, when mode is not the mode of the last press.
    bool getDelta(Delta &delta, int mode) const;

    // The current and the previous point (X, Y, z).
    std::array<float, 3> getCurrentPoint() const { return points[current]; }
    std::array<float, 3> getPreviousPoint() const { return points[1 - current]; }
    float getRadius() const { return radius; }

private:
    void toCentred(float x, float y, float &X, float &Y) const;
    float lampZ(float X, float Y) const;

    std::array<float, 3> points[2];
    int current;
    std::array<float, 3> centre;
    float width;
    float height;
    float radius;
    float panScale;
    int mode;
};

} // namespace Ui

#endif
