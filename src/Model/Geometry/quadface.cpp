/*
 * Supplies the constant tables from which cell faces are made, and a constructor that leaves no
 * field unset.
 */
#include "Model/Geometry/quadface.h"

namespace Model {
namespace Geometry {

const float QuadFace::Normals[6][3] = {
    {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
};

// Row f belongs to Normals[f]: row 1 has dz = 1 in all four corners, matching (0, 0, 1).
const unsigned char QuadFace::Corners[6][4][3] = {
    {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
    {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
    {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
    {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
    {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
};

QuadFace::QuadFace()
    : corners{}, normal(nullptr), color{}, edgeColor{}, voxel(nullptr), material(0)
{
}

} // namespace Geometry
} // namespace Model
