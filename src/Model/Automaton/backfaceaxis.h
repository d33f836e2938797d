#ifndef MODEL_AUTOMATON_BACKFACEAXIS_H
#define MODEL_AUTOMATON_BACKFACEAXIS_H

namespace Model {
namespace Automaton {

// Under a parallel projection with back faces culled and polygons filled:
// the screen x and y of a unit offset along each local axis, and the sign
// that makes a front face's counter-clockwise area positive. False, with the
// outputs untouched, when the current state does not cull that way or a
// display list is being recorded.
bool parallelCullingAxes(double sx[3], double sy[3], double &frontSign);

// Under a parallel projection with back faces culled and polygons filled,
// every triangle whose counter-clockwise normal n has n · axis < 0 is culled:
// the sign of its area on screen is that of n · axis. False, with axis
// untouched, when the current state does not cull that way or a display
// list is being recorded.
bool backFaceAxis(double axis[3]);

} // namespace Automaton
} // namespace Model

#endif
