#ifndef CORE_OPERATIONS_CELLVOLUMESTATETABLE_H
#define CORE_OPERATIONS_CELLVOLUMESTATETABLE_H

#include <map>

namespace Core {
namespace Operations {

// Per cell volume (by object id): whether its silicon lattice must be rebuilt
// before the next atomistic step. No lock: the batch runners write it only
// while a modal dialog keeps the main thread away.
class CellVolumeStateTable
{
public:
    CellVolumeStateTable();
    ~CellVolumeStateTable();

    void setSiLatticeStale(bool stale, unsigned volumeId);
    // True for a volume without an entry.
    bool isSiLatticeStale(unsigned volumeId) const;
    void clear();

private:
    std::map<unsigned, bool> siLatticeStale;
};

} // namespace Operations
} // namespace Core

#endif
