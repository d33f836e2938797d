#ifndef MODEL_AUTOMATON_TOTALVOLUMEPAINTER_H
#define MODEL_AUTOMATON_TOTALVOLUMEPAINTER_H

namespace Model {
namespace Automaton {

class TotalVolume;

// Builds the drawable geometry of one cell volume and draws it. Construction
// and rebuild never touch OpenGL; only paint and drawForSelection do.
class TotalVolumePainter
{
public:
    explicit TotalVolumePainter(TotalVolume &volume);
    ~TotalVolumePainter();

    void rebuild();
    void paint(bool renderObjects, bool renderEdges);
    void drawForSelection();
    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended; }

private:
    TotalVolumePainter(const TotalVolumePainter &) = delete;
    TotalVolumePainter &operator=(const TotalVolumePainter &) = delete;

    TotalVolume &volume;
    bool suspended;
};

} // namespace Automaton
} // namespace Model

#endif
