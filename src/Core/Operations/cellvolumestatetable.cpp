/*
 * Remembers per volume id whether the silicon lattice is stale, with unknown ids counting as
 * stale.
 */
#include "Core/Operations/cellvolumestatetable.h"

namespace Core {
namespace Operations {

CellVolumeStateTable::CellVolumeStateTable() = default;

CellVolumeStateTable::~CellVolumeStateTable() = default;

void CellVolumeStateTable::setSiLatticeStale(bool stale, unsigned volumeId)
{
    siLatticeStale[volumeId] = stale;
}

bool CellVolumeStateTable::isSiLatticeStale(unsigned volumeId) const
{
    // Looked up with find, because operator[] would insert false, meaning up to date, for an
    // unknown id.
    auto it = siLatticeStale.find(volumeId);
    return it == siLatticeStale.end() ? true : it->second;
}

void CellVolumeStateTable::clear()
{
    siLatticeStale.clear();
}

} // namespace Operations
} // namespace Core
