#include "Model/Geometry/quadface.h"

namespace Model {
namespace Geometry {

const float QuadFace::Normals[6][3] = {
    {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
};

QuadFace::QuadFace()
    : corners{}, normal(nullptr), color{}, edgeColor{}, voxel(nullptr), material(0)
{
}

} // namespace Geometry
} // namespace Model
