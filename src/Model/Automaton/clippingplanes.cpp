/*
 * Keeps a set of scaled half-space planes and tells whether a point lies within all of them.
 * Degenerate and repeated planes are filtered out before storing, and the point test stops at the
 * first plane that rejects.
 */
#include "Model/Automaton/clippingplanes.h"

#include <QMutexLocker>

#include <cmath>

namespace Model {
namespace Automaton {

static const double Tolerance = 1e-6;

ClippingPlanes::ClippingPlanes() = default;

void ClippingPlanes::addPlane(float a, float b, float c, float d)
{
    const float s = a * a + b * b + c * c;
    // Written as a negated comparison so that a NaN sum is dropped as well.
    if (!(s > 1e-6f))
        return;
    const float n = std::sqrt(d * d + s);
    const Plane plane = {{a / n, b / n, c / n, d / n}};

    for (const Plane &p : planes) {
        bool equal = true;
        for (int i = 0; i < 4 && equal; ++i) {
            const float diff = p[i] - plane[i];
            equal = std::fabs(double(diff)) <= Tolerance;
        }
        if (equal)
            return;
    }

    QMutexLocker lock(&mutex);
    planes.push_back(plane);
}

void ClippingPlanes::clear()
{
    planes.clear();
}

bool ClippingPlanes::contains(float x, float y, float z) const
{
    for (const Plane &p : planes) {
        const float v = p[0] * x + p[1] * y + p[2] * z + p[3];
        // A point exactly on a plane gives 0 and counts as inside; a NaN value fails the
        // comparison and counts as outside.
        if (!(double(v) < Tolerance))
            return false;
    }
    return true;
}

} // namespace Automaton
} // namespace Model
