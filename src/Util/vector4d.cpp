/*
 * Component arithmetic for points and colours, applied to w as well: 0.5 times an opaque colour
 * also halves its alpha.
 */
#include "Util/vector4d.h"

namespace Util {

Vector4D::Vector4D() : x(0.0), y(0.0), z(0.0), w(0.0) {}

Vector4D::Vector4D(double v) : x(v), y(v), z(v), w(v) {}

Vector4D::Vector4D(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

Vector4D::~Vector4D() = default;

// Returns a reference into the object, so it must not outlive the vector.
double &Vector4D::operator[](int index)
{
    switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

double Vector4D::operator[](int index) const
{
    switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

Vector4D Vector4D::operator+(const Vector4D &o) const
{
    return Vector4D(x + o.x, y + o.y, z + o.z, w + o.w);
}

// Each component is read before it is written, so v += v doubles v.
Vector4D &Vector4D::operator+=(const Vector4D &o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
}

Vector4D operator*(double s, const Vector4D &v)
{
    return Vector4D(s * v.x, s * v.y, s * v.z, s * v.w);
}

} // namespace Util
