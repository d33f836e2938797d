#ifndef MODEL_AUTOMATON_TOTALVOLUMEPAINTER_H
#define MODEL_AUTOMATON_TOTALVOLUMEPAINTER_H

#include "Model/Automaton/atomicrenderer.h"
#include "Model/Automaton/clippingplanes.h"
#include "Model/Automaton/displaylistcache.h"
#include "Model/Automaton/marchingcubesurface.h"
#include "Model/Automaton/materiallooktable.h"
#include "Model/Automaton/octreesurfacegenerator.h"
#include "Model/Geometry/facelist.h"

#include <QMutex>
#include <QBitArray>

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Model {
namespace Materials {
class MaterialFactory;
}

namespace Automaton {

class TotalVolume;
class TotalVolumePainterTestAccess;
class Voxel;

enum SurfaceAlgorithm {
    DirectCubicSurface = 0,
    MarchingCubesSurface = 1,
    OctreeSurface = 2
};

// Builds the drawable geometry of one cell volume and draws it. Construction
// and rebuild never touch OpenGL; only paint and drawForSelection do.
//
// The direct cubic surface is three face lists: the visible faces of opaque
// cells, those of translucent cells, and (on request) every face of the
// empty cells. Only cells inside the cut box lower ≤ index < upper are shown.
class TotalVolumePainter
{
public:
    typedef std::array<unsigned, 3> CellIndex;

    explicit TotalVolumePainter(TotalVolume &volume);
    ~TotalVolumePainter();

    // Rebuilds all geometry from the cells; main thread, no array lock held.
    // False when a face or triangle list ran short of memory: that surface
    // is left empty.
    bool rebuild();
    void paint(bool draw, bool edges);
    // The volume's whole bounding box, for OpenGL picking.
    void drawForSelection();
    // Face colours from the material colours, tinted when the volume is selected.
    void recolor();

    void setSurfaceAlgorithm(int algorithm);
    int getSurfaceAlgorithm() const { return surfaceAlgorithm; }
    // Does not rebuild; the caller does.
    void setCutLimits(const CellIndex &lower, const CellIndex &upper);
    void getCutLimits(CellIndex &lower, CellIndex &upper);
    // The cut box as six half-spaces, in cell units.
    const ClippingPlanes &getClippingPlanes() const { return clipPlanes; }
    // The smooth and the merged surface; built only while their algorithm is chosen.
    const MarchingCubeSurface &getMarchingCubeSurface() const { return marchingCubes; }
    const OctreeSurfaceGenerator &getOctreeSurface() const { return octree; }
    const AtomicRenderer &getAtomicRenderer() const { return atomicRenderer; }
    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended; }

    void setRenderEmptyVoxelOutlines(bool on) { renderEmptyVoxelOutlines = on; }
    bool getRenderEmptyVoxelOutlines() const { return renderEmptyVoxelOutlines; }
    // Options of the silicon-atom view: the atom renderer's own.
    void setRenderSiAtoms(bool on) { atomicRenderer.setAtoms(on); }
    bool getRenderSiAtoms() const { return atomicRenderer.getAtoms(); }
    void setRenderSiLinks(bool on) { atomicRenderer.setLinks(on); }
    bool getRenderSiLinks() const { return atomicRenderer.getLinks(); }
    void setRenderSiUnitCells(bool on) { atomicRenderer.setUnitCells(on); }
    bool getRenderSiUnitCells() const { return atomicRenderer.getUnitCells(); }
    void setRenderSiUnitCellOutlines(bool on) { atomicRenderer.setUnitCellOutlines(on); }
    bool getRenderSiUnitCellOutlines() const { return atomicRenderer.getUnitCellOutlines(); }
    void setRenderSurfaceAtomsOnly(bool on) { atomicRenderer.setSurfaceOnly(on); }
    bool getRenderSurfaceAtomsOnly() const { return atomicRenderer.getSurfaceOnly(); }

private:
    friend class TotalVolumePainterTestAccess;

    TotalVolumePainter(const TotalVolumePainter &) = delete;
    TotalVolumePainter &operator=(const TotalVolumePainter &) = delete;

    // What the face builders need of a material, looked up by id.
    struct Look
    {
        float color[4];
        bool translucent;    // alpha < 0.997: drawn in the blended pass
        bool hidesOpaque;    // alpha > 0.999: hides an opaque neighbour's face
        bool hidesSame;      // alpha > 0.1: hides a same-material translucent face
    };

    struct SlabFaces
    {
        Geometry::FaceList opaque;
        Geometry::FaceList transparent;
    };

    void refreshColors();
    bool buildSurface();
    bool buildEmptyVoxelOutlines();
    std::vector<unsigned char> hidingCells();
    static unsigned poolThreads();
    // Slab tasks of the builders; each writes only its own slot of the slab lists.
    void faceSlab(int x0, int x1, unsigned slab);
    void outlineSlab(int x0, int x1, unsigned slab);
    void buildFacesForRange(unsigned xBegin, unsigned xEnd, Geometry::FaceList &opaque,
                            Geometry::FaceList &transparent, Voxel *cells) const;
    void buildEmptyOutlinesForRange(unsigned xBegin, unsigned xEnd, Geometry::FaceList &outlines,
                                    Voxel *cells) const;
    template <class Hides>
    bool getVisibleFaces(unsigned x, unsigned y, unsigned z, bool visible[6], Hides hides) const;
    bool getVisibleFacesOpaque(unsigned x, unsigned y, unsigned z, bool visible[6], const Voxel *cells) const;
    bool getVisibleFacesTransparent(unsigned x, unsigned y, unsigned z, bool visible[6], const Voxel *cells) const;
    void appendFace(Geometry::FaceList &list, unsigned x, unsigned y, unsigned z, int f, const float color[4],
                    Voxel *cell) const;
    void drawMasks();
    void drawMask(const QBitArray &bits, unsigned width, unsigned height, bool top);

    boost::shared_ptr<Materials::MaterialFactory> materialFactory;
    TotalVolume &volume;
    bool renderEmptyVoxelOutlines;
    bool suspended;
    bool lastSelected;
    bool built;
    int surfaceAlgorithm;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    QMutex cutMutex;
    CellIndex cutLower;
    CellIndex cutUpper;
    ClippingPlanes clipPlanes;
    MarchingCubeSurface marchingCubes;
    OctreeSurfaceGenerator octree;
    AtomicRenderer atomicRenderer;
    MaterialLookTable<Look> looks;
    Geometry::FaceList opaqueFaces;
    Geometry::FaceList transparentFaces;
    Geometry::FaceList emptyOutlineFaces;
    // The filled faces as last drawn; stale after a build or a recolour.
    DisplayListCache opaqueDrawing[6];
    DisplayListCache transparentDrawing;
    // Only while a build runs: its locked cells and the per-slab lists.
    Voxel *slabCells;
    std::vector<SlabFaces> faceSlabs;
    std::vector<Geometry::FaceList> outlineSlabs;
};

} // namespace Automaton
} // namespace Model

#endif
