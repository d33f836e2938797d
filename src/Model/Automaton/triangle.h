#ifndef MODEL_AUTOMATON_TRIANGLE_H
#define MODEL_AUTOMATON_TRIANGLE_H

namespace Model {
namespace Automaton {

// One triangle of a marching-cubes surface, in the volume's local frame.
struct Triangle
{
    struct Vertex
    {
        float position[3];
        float normal[3];
        int material;
        int spare;
    };

    Vertex vertices[3];
};

} // namespace Automaton
} // namespace Model

#endif
