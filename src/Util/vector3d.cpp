/*
 * Builds three-component values on top of Vector4D. Construction from a Vector4D drops its w, so a
 * colour turned into a Vector3D loses its alpha.
 */
#include "Util/vector3d.h"

namespace Util {

Vector3D::Vector3D() : Vector4D(0.0, 0.0, 0.0, 0.0) {}

Vector3D::Vector3D(double v) : Vector4D(v, v, v, 0.0) {}

Vector3D::Vector3D(double x_, double y_, double z_) : Vector4D(x_, y_, z_, 0.0) {}

Vector3D::Vector3D(const Vector4D &o) : Vector4D(o.x, o.y, o.z, 0.0) {}

Vector3D::Vector3D(const Vector3D &o) : Vector4D(o.x, o.y, o.z, 0.0) {}

Vector3D &Vector3D::operator=(const Vector4D &o)
{
    x = o.x;
    y = o.y;
    z = o.z;
    return *this;
}

Vector3D &Vector3D::operator=(const Vector3D &o)
{
    x = o.x;
    y = o.y;
    z = o.z;
    return *this;
}

double Vector3D::operator[](int index) const
{
    return Vector4D::operator[](index);
}

// Subtracts w as well, which gives 0 as long as both operands still have the w they were
// constructed with.
Vector4D operator-(const Vector3D &a, const Vector3D &b)
{
    return Vector4D(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

} // namespace Util
