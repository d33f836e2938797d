/*
 * Keeps a view as three angles, a pan and an axis position, and turns them into one modelview
 * matrix. Changes of rotation or pan refresh the cached rotation and worldPan first, then apply()
 * loads the result; changes of the axis position need only apply(), because worldPan does not
 * depend on it.
 */
#include "UI/camera.h"

#include <GL/gl.h>

#include <cmath>

namespace Ui {

namespace {

const float Pi = 3.1415927f;
const double PiD = 3.14159265358979323846;

Camera::Matrix identity()
{
    Camera::Matrix m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// a·b, both column-major.
Camera::Matrix multiply(const Camera::Matrix &a, const Camera::Matrix &b)
{
    Camera::Matrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += double(a[k * 4 + row]) * double(b[col * 4 + k]);
            r[col * 4 + row] = float(s);
        }
    return r;
}

// The rotation glRotate makes: degrees about an axis that it normalises; a
// zero axis gives the identity.
Camera::Matrix rotation(double degrees, double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length gives the identity too.
    if (!(len > 1e-4))
        return identity();
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * PiD / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    Camera::Matrix m = identity();
    m[0] = float(x * x * t + c);
    m[1] = float(y * x * t + z * s);
    m[2] = float(x * z * t - y * s);
    m[4] = float(x * y * t - z * s);
    m[5] = float(y * y * t + c);
    m[6] = float(y * z * t + x * s);
    m[8] = float(x * z * t + y * s);
    m[9] = float(y * z * t - x * s);
    m[10] = float(z * z * t + c);
    return m;
}

Camera::Matrix eulerRotation(const std::array<float, 3> &angles)
{
    // The rightmost factor acts first: a point turns about Z, then Y, then X. rotateAbout relies
    // on this order when it recovers the angles.
    return multiply(multiply(rotation(angles[0], 1, 0, 0), rotation(angles[1], 0, 1, 0)),
                    rotation(angles[2], 0, 0, 1));
}

} // namespace

Camera::Camera()
    : pan{{0.0f, 0.0f}}, worldPan{{0.0f, 0.0f, 0.0f}}, matrix(identity()),
      angles{{0.0f, 0.0f, 0.0f}}, axisPosition{{0.0f, 0.0f, 0.0f}}
{
}

Camera::Matrix Camera::getModelViewMatrix() const
{
    Matrix m = eulerRotation(angles);
    const double t[3] = {double(axisPosition[0]) + worldPan[0], double(axisPosition[1]) + worldPan[1],
                         double(axisPosition[2]) + worldPan[2]};
    // Fills the translation column with R·t. The worldPan part of t is R transposed times the pan,
    // so R turns it back into a plain screen shift.
    for (int row = 0; row < 3; ++row)
        m[12 + row] = float(m[row] * t[0] + m[4 + row] * t[1] + m[8 + row] * t[2]);
    return m;
}

void Camera::apply()
{
    const Matrix m = getModelViewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.data());
}

// worldPan = Rᵀ·(pan, 0).
void Camera::updateWorldPan()
{
    // The transpose of a rotation is its inverse. With 90 degrees about Z, a pan of (10, 0) gives
    // worldPan (0, -10, 0), which the rotation brings back to (10, 0) on the screen.
    worldPan[0] = matrix[0] * pan[0] + matrix[1] * pan[1];
    worldPan[1] = matrix[4] * pan[0] + matrix[5] * pan[1];
    worldPan[2] = matrix[8] * pan[0] + matrix[9] * pan[1];
}

void Camera::setRotationAngles(int x, int y, int z)
{
    setRotation(float(x), float(y), float(z));
}

void Camera::setRotation(float x, float y, float z)
{
    angles = {{x, y, z}};
    matrix = eulerRotation(angles);
    updateWorldPan();
    apply();
}

void Camera::rotateAbout(const std::array<float, 3> &axis, float angle)
{
    // The new rotation stands on the left because its axis is given in eye coordinates.
    matrix = multiply(rotation(angle, axis[0], axis[1], axis[2]), eulerRotation(angles));
    const float m0 = matrix[0], m4 = matrix[4], m8 = matrix[8], m9 = matrix[9], m10 = matrix[10];
    angles[0] = -std::atan2(m9, m10) * 180.0f / Pi;
    // In Rx·Ry·Rz, m8 is the sine of the Y angle and the root is the size of its cosine, so this
    // angle stays within -90 to 90 degrees.
    angles[1] = std::atan2(m8, std::sqrt(m9 * m9 + m10 * m10)) * 180.0f / Pi;
    angles[2] = -std::atan2(m4, m0) * 180.0f / Pi;
    updateWorldPan();
    apply();
}

void Camera::setPan(float x, float y)
{
    pan = {{x, y}};
    updateWorldPan();
    apply();
}

void Camera::addPan(float dx, float dy)
{
    pan[0] += dx;
    pan[1] += dy;
    updateWorldPan();
    apply();
}

void Camera::setAxisPosition(float x, float y, float z)
{
    axisPosition = {{x, y, z}};
    apply();
}

void Camera::translateAxisPosition(float dx, float dy, float dz)
{
    axisPosition[0] += dx;
    axisPosition[1] += dy;
    axisPosition[2] += dz;
    apply();
}

void Camera::moveAxisPositionInView(float dx, float dy)
{
    // Turns the screen movement into scene axes in the same way as updateWorldPan, but adds it to
    // the axis position, so later rotations carry it along.
    axisPosition[0] += matrix[0] * dx + matrix[1] * dy;
    axisPosition[1] += matrix[4] * dx + matrix[5] * dy;
    axisPosition[2] += matrix[8] * dx + matrix[9] * dy;
    apply();
}

} // namespace Ui
