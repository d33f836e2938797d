#ifndef MODEL_AUTOMATON_SILATTICE_H
#define MODEL_AUTOMATON_SILATTICE_H

#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {

class TotalVolume;
class Voxel;

// The silicon crystal over a cell volume: a grid of cellCountA × cellCountB
// × cellCountC unit cells (edge 1 in world units), turned 45 degrees about z
// and shifted by the offset so that it covers the volume. Only cells with at
// least one atom in a silicon voxel are kept.
//
// Cells: getCells() lists the kept cells in ascending key order, where
// key(i, j, k) = k + (j + i·cellCountB)·cellCountC (unsigned 32 bits); each
// cell knows its key (SiCell::getKey) and findCell(key) looks one up. The
// lattice owns the cells (allocated in blocks, freed with the lattice);
// atoms are reached as cell->getAtoms()[0..7].
//
// Boundary atoms: getBoundaryAtoms() is the list the etches fill with the
// atoms they make for missing partners; it is empty after build(). The
// lattice's atoms may be linked to each other and to atoms without a cell
// (boundary atoms, wherever they are held), never to atoms of another
// lattice or of a cell made outside it.
class SiLattice
{
public:
    typedef std::vector<SiCell *> CellList;
    typedef std::vector<boost::shared_ptr<SiAtom>> AtomList;

    // Copies the volume's counts and position and sizes the grid; the grid
    // and offset follow the volume's extent in world units (cell counts
    // times cell sizes).
    explicit SiLattice(TotalVolume *volume);
    ~SiLattice();

    SiLattice(const SiLattice &) = delete;
    SiLattice &operator=(const SiLattice &) = delete;

    // What a build over the given current cells would hold at most.
    struct Estimate
    {
        uint64_t siliconCells;
        uint64_t unitCells;
        uint64_t atoms;
        // Unknown (UINT64_MAX) when the grid is out of range.
        uint64_t bytes;
    };

    // Places the atoms (holding both array locks, current first), sets the
    // atom count of every voxel in both arrays and links neighbouring cells.
    // Refused, with a debug-log line, when the grid is out of range (cell
    // sizes so large that the grid has more cells than 32-bit keys, or not
    // positive and finite) or when its estimated memory is more than is
    // available; also false when an allocation fails. A false build leaves
    // no cells and every atom count 0.
    bool build();
    // Whether the grid's counts and keys are in range for these cell sizes.
    bool isGridInRange() const { return gridInRange; }
    // The estimate for the volume's current cells; the caller holds the
    // current array's lock.
    Estimate estimate(const Voxel *currentCells) const;
    // Assigns the cell's atoms to voxels and states, counting atoms in
    // silicon voxels in both arrays; true when one of them lies in silicon.
    // Takes both array locks itself, so the caller holds neither; build()
    // places its cells its own way.
    bool placeCellAtoms(SiCell *cell);
    unsigned key(int i, int j, int k) const;
    // Key of the neighbour of (i, j, k) in that direction, 0 when it lies
    // outside the grid (a real neighbour never has key 0).
    unsigned neighborKey(int i, int j, int k, int direction) const;
    // Corners of one turned unit cell at the origin, for drawing.
    std::vector<Util::Vector3D> getUnitCellVectors() const;

    const CellList &getCells() const { return cells; }
    // The kept cell with this key, or null.
    SiCell *findCell(unsigned key) const;
    AtomList &getBoundaryAtoms() { return boundaryAtoms; }
    const AtomList &getBoundaryAtoms() const { return boundaryAtoms; }

    TotalVolume *getVolume() const { return volume; }
    unsigned getSizeX() const { return sizeX; }
    unsigned getSizeY() const { return sizeY; }
    unsigned getSizeZ() const { return sizeZ; }
    Util::Vector3D getPosition() const { return position; }
    Util::Vector3D getOffset() const { return offset; }
    int getCellCountA() const { return cellCountA; }
    int getCellCountB() const { return cellCountB; }
    int getCellCountC() const { return cellCountC; }

private:
    // State and voxel index of a point given in cell units; counts an atom
    // in a silicon voxel. True when the voxel is silicon.
    bool placeAtom(float u, float v, float w, int32_t &voxelIndex, int32_t &state);
    void countAtom(uint32_t index);
    // The build with both locks held and the arrays set.
    bool buildLocked();
    // The estimate, and the world box of the silicon cells (x, y and z
    // ranges, low before high) when there are any.
    Estimate estimate(const Voxel *currentCells, double siliconBox[6]) const;
    bool reserveCells(size_t count);
    void releaseCells();

    // The cells of the layers x0 to x1 - 1 made by one slab task: its
    // blocks in order, the cells used in each, and its last layer's index.
    struct SlabCells
    {
        int x0 = 0;
        int x1 = 0;
        std::vector<char *> blocks;
        std::vector<size_t> used;
        size_t capacity = 0;
        size_t count = 0;
        bool failed = false;
        std::unique_ptr<SiCell *[]> lowerStore;
        std::unique_ptr<SiCell *[]> slabStore;
        SiCell **slab = nullptr;
    };
    static bool reserveParts(std::vector<SlabCells> &parts, unsigned count);
    // Null when no memory is left.
    SiCell *newSlabCell(SlabCells &part, unsigned key, double ox, double oy, double oz);
    void buildSlab(SlabCells &part, int j0, int j1, int k0, int k1);
    // countAtom for slabs built at once.
    void countAtomShared(uint32_t index);

    AtomList boundaryAtoms;
    CellList cells;
    TotalVolume *volume;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Util::Vector3D position;
    Util::Vector3D offset;
    int cellCountA;
    int cellCountB;
    int cellCountC;
    Voxel *currentArray;
    Voxel *nextArray;
    Util::Vector3D unitCellVectors[8];
    bool gridInRange;
    // Storage of the cells, in key order: the newest block, each linked to
    // the one before.
    void *lastBlock;
};

} // namespace Automaton
} // namespace Model

#endif
