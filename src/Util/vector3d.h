#ifndef UTIL_VECTOR3D_H
#define UTIL_VECTOR3D_H

#include "Util/vector4d.h"

namespace Util {

// A point, cell coordinate, displacement or direction: a Vector4D whose w is
// 0 on every construction. Assignment copies x, y, z and leaves w alone.
class Vector3D : public Vector4D
{
public:
    Vector3D();
    explicit Vector3D(double v);
    Vector3D(double x, double y, double z);
    Vector3D(const Vector4D &other);
    Vector3D(const Vector3D &other);

    Vector3D &operator=(const Vector4D &other);
    Vector3D &operator=(const Vector3D &other);

    // Read-only: writes go through the Vector4D base.
    double operator[](int index) const;
};

// Component by component over all four components.
Vector4D operator-(const Vector3D &a, const Vector3D &b);

} // namespace Util

#endif
