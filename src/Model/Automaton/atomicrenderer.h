#ifndef MODEL_AUTOMATON_ATOMICRENDERER_H
#define MODEL_AUTOMATON_ATOMICRENDERER_H

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QOpenGLContext;
class QOpenGLShaderProgram;

namespace Model {
namespace Automaton {

class ClippingPlanes;
class SiAtom;
class TotalVolume;

// Shows a volume's silicon lattice atom by atom: atoms as small spheres
// coloured by their bonds, bonds as lines, unit cells as translucent boxes
// and as outlines, limited to the painter's cut box.
//
// The build functions take a snapshot of what is shown into plain arrays,
// in the volume's own frame (a point minus the lattice's position, so the
// picture sits inside the painter's translation even after a Move); they
// never touch OpenGL. The draw functions run with the view's context current
// and upload what changed first; they never read the lattice.
class AtomicRenderer
{
public:
    // One drawn sphere: its centre in the volume's frame and its colour.
    struct Atom
    {
        float position[3];
        unsigned char color[3];
        // Inside the cells that hide it, a margin away from their faces.
        unsigned char buried;
    };

    // The cells, x-major like the volume's, whose faces hide everything
    // inside them; empty when unknown. Read by the next builds.
    void setHidingCells(std::vector<unsigned char> cells);

    AtomicRenderer(TotalVolume *volume, const ClippingPlanes *planes);
    ~AtomicRenderer();

    // Unit cells first: both read the flags below as they are.
    void buildUnitCells();
    void buildAtoms();
    void drawOpaque();
    // facesDrawn: this frame drew the direct faces of the hiding cells.
    void drawTranslucent(bool facesDrawn);

    void setUnitCells(bool on) { unitCells = on; }
    bool getUnitCells() const { return unitCells; }
    void setUnitCellOutlines(bool on) { unitCellOutlines = on; }
    bool getUnitCellOutlines() const { return unitCellOutlines; }
    void setAtoms(bool on) { atoms = on; }
    bool getAtoms() const { return atoms; }
    void setSurfaceOnly(bool on) { surfaceOnly = on; }
    bool getSurfaceOnly() const { return surfaceOnly; }
    void setLinks(bool on) { links = on; }
    bool getLinks() const { return links; }

    // Draws every atom and every translucent unit cell with its own call
    // through the fixed pipeline, instead of all atoms at once with a shader
    // that lights them the same way and all cells from one prebuilt array.
    void setDrawOneByOne(bool on) { oneByOne = on; }

    // A bond slot is empty or leads to a removed atom.
    static bool hasMissingBond(const SiAtom &atom);
    // The colour of a lattice atom by its bonds.
    static void colorOf(const SiAtom &atom, unsigned char color[3]);

    // What the last build left for drawing.
    const std::vector<float> &getSphere() const { return sphere; }
    const std::vector<float> &getBonds() const { return bonds; }
    const std::vector<float> &getCellTriangles() const { return cellTriangles; }
    const std::vector<float> &getCellOutlines() const { return cellOutlines; }
    const std::vector<Atom> &getShownAtoms() const { return shownAtoms; }
    const std::vector<Atom> &getBoundaryAtoms() const { return boundaryAtoms; }
    // Origins of the translucent unit cells, in the volume's frame.
    const std::vector<float> &getCellOrigins() const { return cellOrigins; }
    // Per unit cell of getCellOrigins: hidden inside the hiding cells.
    const std::vector<unsigned char> &getBuriedCells() const { return buriedCells; }

private:
    AtomicRenderer(const AtomicRenderer &) = delete;
    AtomicRenderer &operator=(const AtomicRenderer &) = delete;

    enum Buffer {
        OutlineBuffer,
        CellBuffer,
        SphereBuffer,
        BondBuffer,
        // The sphere's distinct vertices (position, normal), its triangles as
        // indices, and every drawn atom as one instance.
        MeshBuffer,
        IndexBuffer,
        InstanceBuffer,
        // Every translucent cell's corners at its origin, and as indices the
        // triangles of all cells followed by those of the cells not buried.
        CellCornerBuffer,
        CellIndexBuffer,
        BufferCount
    };

    static std::vector<float> sphereMesh();
    // Uploads the arrays that changed since the last draw into the current context.
    void upload();
    void deleteBuffers();
    void uploadCells();
    void drawCellsOneByOne(bool skipBuried);
    void drawAtomsOneByOne();
    // False when the current state asks for something the shader does not do.
    bool drawAtomsInstanced();
    bool instancingReady();
    // Whether the box lo..hi (volume frame) lies inside the hiding cells.
    bool buried(const double lo[3], const double hi[3]) const;
    // The volume's box in its own frame.
    std::array<float, 3> extent() const;
    // Whether the sphere at p, moved toward the viewer, comes to lie inside the
    // hiding cells: then their faces hide it on the way.
    bool behindHidingCells(const float p[3], const double *toward) const;

    TotalVolume *volume;
    const ClippingPlanes *clipPlanes;
    std::vector<float> cellTriangles;
    std::vector<float> cellOutlines;
    std::vector<float> sphere;
    std::vector<float> bonds;
    std::vector<float> cellOrigins;
    std::vector<unsigned char> buriedCells;
    std::vector<unsigned char> hidingCells;
    // Their bounding box in the volume's frame.
    double hidingLower[3] = {0, 0, 0};
    double hidingUpper[3] = {0, 0, 0};
    std::vector<Atom> shownAtoms;
    std::vector<Atom> boundaryAtoms;
    std::vector<float> mesh;
    std::vector<unsigned short> meshIndices;
    // Those atoms of the last draw that could show.
    std::vector<Atom> instances;
    bool unitCells;
    bool unitCellOutlines;
    bool atoms;
    bool surfaceOnly;
    bool links;
    bool oneByOne;
    unsigned buffers[BufferCount];
    // Vertex counts of the uploaded buffers.
    int uploaded[BufferCount];
    // Indices of all cells and of those not buried, in CellIndexBuffer.
    size_t cellIndicesAll = 0;
    size_t cellIndicesShown = 0;
    bool dirty[BufferCount];
    // The context the buffers were made in; they are touched only while it is current.
    QPointer<QOpenGLContext> bufferContext;
    std::unique_ptr<QOpenGLShaderProgram> program;
    bool programFailed;
};

} // namespace Automaton
} // namespace Model

#endif
