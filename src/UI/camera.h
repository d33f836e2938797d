#ifndef UI_CAMERA_H
#define UI_CAMERA_H

#include <array>

namespace Ui {

// The view transform: rotation angles about X, Y and Z (degrees), a pan in
// screen directions and the axis position, which moves the scene against the
// rotation centre. A scene point p is shown at R·(p + axisPosition) + (pan, 0).
// The matrices are computed here; apply() loads them into OpenGL, so every
// setter needs the view's context current.
class Camera
{
public:
    typedef std::array<float, 16> Matrix;   // column-major

    Camera();

    // Loads Rx·Ry·Rz·T(axisPosition)·T(worldPan) as the modelview matrix.
    void apply();

    void setRotationAngles(int x, int y, int z);
    void setRotation(float x, float y, float z);
    // Rotates by angle degrees about an axis given in eye coordinates, in
    // front of the current rotation.
    void rotateAbout(const std::array<float, 3> &axis, float angle);
    void setPan(float x, float y);
    void addPan(float dx, float dy);
    std::array<float, 2> getPan() const { return pan; }
    void setAxisPosition(float x, float y, float z);
    // In scene axes.
    void translateAxisPosition(float dx, float dy, float dz);
    // In screen directions.
    void moveAxisPositionInView(float dx, float dy);
    std::array<float, 3> getAxisPosition() const { return axisPosition; }
    std::array<float, 3> getRotation() const { return angles; }

    // What apply() loads.
    Matrix getModelViewMatrix() const;

private:
    void updateWorldPan();

    std::array<float, 2> pan;
    std::array<float, 3> worldPan;
    Matrix matrix;
    std::array<float, 3> angles;
    std::array<float, 3> axisPosition;
};

} // namespace Ui

#endif
