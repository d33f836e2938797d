#ifndef MODEL_GEOMETRY_QUADFACE_H
#define MODEL_GEOMETRY_QUADFACE_H

namespace Model {
namespace Automaton {
class Voxel;
}

namespace Geometry {

// One quad of a surface list. The corners are held inline, counter-clockwise
// seen from outside, in the volume's local frame; the normal points at one of
// the six shared direction constants.
struct QuadFace
{
    // The outward normals of the faces −z, +z, −y, +y, −x, +x.
    static const float Normals[6][3];
    // The corner offsets (dx, dy, dz) of a unit cell's face in those
    // directions, counter-clockwise seen from outside.
    static const unsigned char Corners[6][4][3];

    QuadFace();

    float corners[4][3];
    const float *normal;
    float color[4];
    float edgeColor[4];
    Model::Automaton::Voxel *voxel;   // the cell the face belongs to
    int material;
};

} // namespace Geometry
} // namespace Model

#endif
