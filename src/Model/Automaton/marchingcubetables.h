#ifndef MODEL_AUTOMATON_MARCHINGCUBETABLES_H
#define MODEL_AUTOMATON_MARCHINGCUBETABLES_H

#include <cstdint>

namespace Model {
namespace Automaton {

// The published marching-cubes tables for the corner numbering of
// MarchingCubeSurface: per cube index (bit k set when corner k is inside),
// the twelve-bit mask of the cut edges, and up to five edge triples ending
// in -1.
namespace MarchingCubeTables {

extern const int32_t EdgeTable[256];
extern const signed char TriangleTable[256][16];

} // namespace MarchingCubeTables
} // namespace Automaton
} // namespace Model

#endif
