// test: needs-display
#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"

#include "glcontext.h"
#include "glfeedback.h"
#include "volumes.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QtTest>

#include <memory>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;

namespace {

// Width and height given to setPixelProjection. The block near x 40 and y 30 has to fall inside
// this range, because OpenGL feedback returns only what survives clipping.
const int Size = 256;

// An etched silicon block away from the origin: it has surface atoms,
// removed atoms and boundary atoms.
boost::shared_ptr<TotalVolume> etchedBlock()
{
    auto v = makeVolume(4, 4, 5,
                        [](unsigned x, unsigned y, unsigned z) {
                            // Cells below z 3 get material 1. Layer 3 is a frame of material 3
                            // around a 2 x 2 opening, so (0, 1, 3) gives 3 and (1, 1, 3) gives 0.
                            // Layer 4 stays empty.
                            if (z < 3)
                                return 1;
                            return z == 3 && !(x > 0 && x < 3 && y > 0 && y < 3) ? 3 : 0;
                        },
                        Util::Vector3D(40, 30, 0));
    v->rebuildSiLattice();
    Core::Operations::AtomicStructureSimpleSiWetEtch etch(v.get(), 1.0);
    etch.runEtching();
    return v;
}

struct Counts
{
    int polygons = 0;
    int lines = 0;
    // Reversed start values let the first polygon vertex replace both. With no polygons they stay
    // as they are and a bounds check would pass on nothing, so the polygon count has to be checked
    // as well.
    float minX = 1e9f, maxX = -1e9f;
};

Counts draw(TotalVolume &v)
{
    Counts c;
    bool overflow = false;
    // The picture is counted from OpenGL feedback instead of pixels. An overflow ends the run,
    // since a truncated list would give counts that mean nothing.
    const auto prims = captureFeedback([&] { v.getPainter().paint(true, false); }, &overflow, 1 << 25);
    if (overflow)
        qFatal("feedback buffer too small");
    for (const auto &p : prims) {
        if (p.kind == FeedbackPrimitive::Line)
            ++c.lines;
        if (p.kind != FeedbackPrimitive::Polygon)
            continue;
        ++c.polygons;
        for (const auto &vertex : p.vertices) {
            c.minX = std::min(c.minX, vertex.position[0]);
            c.maxX = std::max(c.maxX, vertex.position[0]);
        }
    }
    return c;
}

// Only sets the flags; the tests call rebuild() afterwards and then draw.
void setOptions(TotalVolumePainter &p, bool atoms, bool links, bool cells, bool outlines)
{
    p.setRenderSiAtoms(atoms);
    p.setRenderSiLinks(links);
    p.setRenderSiUnitCells(cells);
    p.setRenderSiUnitCellOutlines(outlines);
    p.setRenderSurfaceAtomsOnly(true);
}

} // namespace

class TestAtomicRendererGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        gl.reset(new GlContext);
        QVERIFY(gl->isValid());
    }
    void init()
    {
        // Runs before each test function, so a test that released the context and then failed does
        // not disturb the next one.
        QVERIFY(gl->makeCurrent());
        setPixelProjection(Size, Size);
        glDisable(GL_LIGHTING);
        // Culled polygons never reach the feedback buffer, so with culling on the counts would
        // depend on the winding.
        glDisable(GL_CULL_FACE);
    }

    // Options set while no context is current are kept and drawn once one is.
    void optionsSurviveARebuildWithoutContext()
    {
        auto v = etchedBlock();
        TotalVolumePainter &painter = v->getPainter();
        setOptions(painter, false, false, false, false);
        painter.rebuild();
        const Counts plain = draw(*v);

        QOpenGLContext::currentContext()->doneCurrent();
        setOptions(painter, true, true, false, false);
        painter.rebuild();
        QVERIFY(gl->makeCurrent());
        QVERIFY(painter.getRenderSiAtoms() && painter.getRenderSiLinks());
        const Counts withAtoms = draw(*v);
        QVERIFY(withAtoms.polygons > plain.polygons + 320);
        QVERIFY(withAtoms.lines > 0);
        // Drawn inside the painter's translation, not at twice the position.
        QVERIFY(withAtoms.minX > 40.0f - 2.0f && withAtoms.maxX < 44.0f + 2.0f);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Switching options on and off across rebuilds never reuses a deleted buffer name.
    void togglingOptionsKeepsTheBuffersApart()
    {
        auto v = etchedBlock();
        TotalVolumePainter &painter = v->getPainter();
        // Each row holds atoms, links, cells and outlines, in the order of setOptions.
        // Neighbouring rows switch some options off while others come on. The last row has all
        // four on, which the comparison after the loop relies on.
        const bool steps[][4] = {
            {false, false, true, true}, {true, false, false, false}, {true, true, true, false},
            {false, true, false, true}, {true, false, true, true},   {true, true, true, true},
        };
        Counts last;
        for (const auto &s : steps) {
            setOptions(painter, s[0], s[1], s[2], s[3]);
            painter.rebuild();
            last = draw(*v);
            QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
        }
        setOptions(painter, false, false, false, false);
        painter.rebuild();
        const Counts plain = draw(*v);
        // With everything on, atoms, unit cells and lines all showed.
        QVERIFY(last.polygons > plain.polygons + 320);
        QVERIFY(last.lines > 0);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    }

private:
    std::unique_ptr<GlContext> gl;
};

// Creates a full application object, which a GL context needs.
QTEST_MAIN(TestAtomicRendererGl)
#include "tst_atomicrenderer_gl.moc"
