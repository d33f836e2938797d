#ifndef UI_LIGHTING_H
#define UI_LIGHTING_H

#include <array>
#include <bitset>

namespace Ui {

// Up to eight positional lamps, numbered 1 to 8 (lamp i is GL_LIGHT0 + i − 1),
// each placed by a distance from the eye and two angles in radians. Lamps
// 1 … count exist; every lamp above the count is off. The calls that switch
// lights or upload positions need the view's context current.
class Lighting
{
public:
    static constexpr unsigned MaxLamps = 8;

    Lighting(float radius, float azimuth, float elevation);

    // Light colours of the eight OpenGL lights.
    void setDefaults();
    // Positions of lamps 1 … count, relative to the eye.
    void uploadPositions();

    // Each refuses, with false, a lamp outside 1 … count.
    bool enableLamp(unsigned i);
    bool disableLamp(unsigned i);
    bool setRadius(unsigned i, float radius);
    bool setAngles(unsigned i, float azimuth, float elevation);

    bool isVisible(unsigned i) const;
    // 0 for a lamp outside 1 … count.
    float getRadius(unsigned i) const;
    float getTheta(unsigned i) const;
    float getPhi(unsigned i) const;
    // (x, y, z, 1); (0, 0, 0, 0) for a lamp outside 1 … count.
    std::array<float, 4> getPosition(unsigned i) const;

    unsigned getCount() const { return count; }
    // Kept within 1 … 8; lowering the count switches the lamps above it off.
    void setCount(unsigned count);
    unsigned getCurrentLamp() const { return currentLamp; }

private:
    bool exists(unsigned i) const { return i >= 1 && i <= count; }
    void updatePosition(unsigned i);
    void switchLamp(unsigned i, bool on);

    unsigned count;
    std::array<float, MaxLamps> radius;
    std::array<float, MaxLamps> elevation;
    std::array<float, MaxLamps> azimuth;
    std::array<std::array<float, 4>, MaxLamps> position;
    std::bitset<MaxLamps> visible;
    unsigned currentLamp;
};

} // namespace Ui

#endif
