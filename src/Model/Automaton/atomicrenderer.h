#ifndef MODEL_AUTOMATON_ATOMICRENDERER_H
#define MODEL_AUTOMATON_ATOMICRENDERER_H

#include <QPointer>

#include <cstdint>
#include <vector>

class QOpenGLContext;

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
    };

    AtomicRenderer(TotalVolume *volume, const ClippingPlanes *planes);
    ~AtomicRenderer();

    // Unit cells first: both read the flags below as they are.
    void buildUnitCells();
    void buildAtoms();
    void drawOpaque();
    void drawTranslucent();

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

private:
    AtomicRenderer(const AtomicRenderer &) = delete;
    AtomicRenderer &operator=(const AtomicRenderer &) = delete;

    enum Buffer { OutlineBuffer, CellBuffer, SphereBuffer, BondBuffer, BufferCount };

    static std::vector<float> sphereMesh();
    // Uploads the arrays that changed since the last draw into the current context.
    void upload();
    void deleteBuffers();

    TotalVolume *volume;
    const ClippingPlanes *clipPlanes;
    std::vector<float> cellTriangles;
    std::vector<float> cellOutlines;
    std::vector<float> sphere;
    std::vector<float> bonds;
    std::vector<float> cellOrigins;
    std::vector<Atom> shownAtoms;
    std::vector<Atom> boundaryAtoms;
    bool unitCells;
    bool unitCellOutlines;
    bool atoms;
    bool surfaceOnly;
    bool links;
    unsigned buffers[BufferCount];
    // Vertex counts of the uploaded buffers.
    int uploaded[BufferCount];
    bool dirty[BufferCount];
    // The context the buffers were made in; they are touched only while it is current.
    QPointer<QOpenGLContext> bufferContext;
};

} // namespace Automaton
} // namespace Model

#endif
