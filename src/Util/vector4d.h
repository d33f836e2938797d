#ifndef UTIL_VECTOR4D_H
#define UTIL_VECTOR4D_H

namespace Util {

class Vector3D;

// Four doubles: an RGBA colour (w is alpha) or the base of a 3-D point.
class Vector4D
{
public:
    Vector4D();
    explicit Vector4D(double v);
    Vector4D(double x, double y, double z, double w);
    Vector4D(const Vector4D &other) = default;
    virtual ~Vector4D();

    Vector4D &operator=(const Vector4D &other) = default;

    // 0 gives x, 1 y, 2 z; any other index gives w.
    double &operator[](int index);
    double operator[](int index) const;

    Vector4D operator+(const Vector4D &other) const;
    Vector4D &operator+=(const Vector4D &other);

    double x;
    double y;
    double z;
    double w;
};

Vector4D operator*(double s, const Vector4D &v);

} // namespace Util

#endif
