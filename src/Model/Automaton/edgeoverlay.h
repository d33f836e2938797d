#ifndef MODEL_AUTOMATON_EDGEOVERLAY_H
#define MODEL_AUTOMATON_EDGEOVERLAY_H

namespace Model {
namespace Automaton {

// The GL state the cell outlines are drawn in over their own faces, for as
// long as the object lives: unlit, two pixels wide, polygons as lines, and
// offset towards the viewer. The state before is restored on destruction.
class EdgeOverlay
{
public:
    EdgeOverlay();
    ~EdgeOverlay();

    EdgeOverlay(const EdgeOverlay &) = delete;
    EdgeOverlay &operator=(const EdgeOverlay &) = delete;
};

} // namespace Automaton
} // namespace Model

#endif
