#ifndef MODEL_AUTOMATON_CLIPPINGPLANES_H
#define MODEL_AUTOMATON_CLIPPINGPLANES_H

#include <QMutex>

#include <array>
#include <vector>

namespace Model {
namespace Automaton {

// A convex region given as half-spaces a·x + b·y + c·z + d < 0, in cell units.
// The painter fills it with the six planes of its cut box; the atom renderer
// asks it point by point.
class ClippingPlanes
{
public:
    typedef std::array<float, 4> Plane;

    ClippingPlanes();

    // Stores the plane normalised by the length of (a, b, c, d). A plane whose
    // normal is (nearly) zero, or one already held, is dropped.
    void addPlane(float a, float b, float c, float d);
    void clear();
    // True when the point is inside every plane; an empty set contains every point.
    bool contains(float x, float y, float z) const;

    std::vector<Plane> getPlanes() const { return planes; }

private:
    ClippingPlanes(const ClippingPlanes &) = delete;
    ClippingPlanes &operator=(const ClippingPlanes &) = delete;

    QMutex mutex;
    std::vector<Plane> planes;
};

} // namespace Automaton
} // namespace Model

#endif
