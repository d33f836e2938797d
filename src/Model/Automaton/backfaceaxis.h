#ifndef MODEL_AUTOMATON_BACKFACEAXIS_H
#define MODEL_AUTOMATON_BACKFACEAXIS_H

namespace Model {
namespace Automaton {

// Under a parallel projection with back faces culled and polygons filled,
// every triangle whose counter-clockwise normal n has n · axis < 0 is culled:
// the sign of its area on screen is that of n · axis. False, with axis
// untouched, when the current state does not cull that way or a display
// list is being recorded.
bool backFaceAxis(double axis[3]);

} // namespace Automaton
} // namespace Model

#endif
