#include "Model/Automaton/totalvolumepainter.h"

#include "Model/Automaton/totalvolume.h"

namespace Model {
namespace Automaton {

TotalVolumePainter::TotalVolumePainter(TotalVolume &v) : volume(v), suspended(false) {}

TotalVolumePainter::~TotalVolumePainter() = default;

void TotalVolumePainter::rebuild()
{
    if (suspended)
        return;
}

void TotalVolumePainter::paint(bool, bool) {}

void TotalVolumePainter::drawForSelection() {}

void TotalVolumePainter::setSuspended(bool s)
{
    suspended = s;
    if (!suspended)
        rebuild();
}

} // namespace Automaton
} // namespace Model
