// test: needs-display
#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"

#include "glcontext.h"
#include "glfeedback.h"
#include "painteraccess.h"
#include "viewframe.h"
#include "volumes.h"

#include <GL/gl.h>

#include <QImage>
#include <QOpenGLContext>
#include <QtTest>

#include <cmath>

#include <memory>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::TotalVolumePainterTestAccess;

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

// A silicon block with an oxide mask, etched through its opening: surface,
// fixed and boundary atoms, bonds to removed atoms, solid cells that hide
// atoms and cut-open sides that show them.
boost::shared_ptr<TotalVolume> etchedSubstrate()
{
    static boost::shared_ptr<TotalVolume> v;
    if (!v) {
        v = makeVolume(24, 24, 20, [](unsigned x, unsigned y, unsigned z) {
            const bool opening = x >= 8 && x < 16 && y >= 8 && y < 16;
            return z < 8 ? 1 : (z < 10 && !opening ? 3 : 0);
        });
        v->rebuildSiLattice();
        Core::Operations::AtomicStructureSimpleSiWetEtch etch(v.get(), 4.0);
        etch.runEtching();
    }
    return v;
}

// Of the pixels where a and b differ, those where one of them shows no
// translucent cell at all (as `withoutCells`): there a cell face lies in the
// plane of an opaque face, and depth rounding alone decides which wins.
int tiedPixels(const QImage &a, const QImage &b, const QImage &withoutCells)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y), r = withoutCells.pixel(x, y);
            if (!samePixel(p, q) && (samePixel(p, r) || samePixel(q, r)))
                ++n;
        }
    return n;
}

} // namespace

class TestAtomicRendererGl : public GlTestCase
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(gl->makeCurrent());
        setPixelProjection(Size, Size);
        glDisable(GL_LIGHTING);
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

    // Every atom and unit cell drawn by its own call through the fixed
    // pipeline, and all of them at once (only those that can show), give the
    // same frame.
    void sameFrameAsOneByOne_data()
    {
        QTest::addColumn<int>("surface");
        QTest::addColumn<bool>("links");
        QTest::addColumn<bool>("cells");
        QTest::addColumn<bool>("outlines");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("rx");
        QTest::addColumn<int>("rz");
        // Spheres well below a pixel, about half a pixel, and several pixels wide.
        for (float scale : {2.0f, 4.0f, 20.0f}) {
            const QByteArray size = QByteArray::number(double(scale));
            // Close up, the solid cells hide the etched atoms from above; from below the fixed ones show.
            const int rx = scale > 10.0f ? 120 : -60, rz = scale > 10.0f ? 200 : 30;
            QTest::newRow("atoms " + size) << 0 << false << false << false << scale << rx << rz;
            if (scale < 10.0f)
                QTest::newRow("atoms, from below " + size) << 0 << false << false << false << scale << 120 << 200;
            QTest::newRow("bonds " + size) << 0 << true << false << false << scale << rx << rz;
            QTest::newRow("unit cells " + size) << 0 << false << true << false << scale << rx << rz;
            QTest::newRow("unit-cell outlines " + size) << 0 << false << false << true << scale << rx + 15 << rz + 30;
        }
        QTest::newRow("unit cells, bonds and outlines") << 0 << true << true << true << 4.0f << -60 << 30;
        QTest::newRow("unit cells, from below") << 0 << false << true << false << 4.0f << 120 << 200;
        QTest::newRow("marching cubes, unit cells") << 1 << false << true << false << 4.0f << -60 << 30;
        QTest::newRow("octree, unit cells") << 2 << false << true << false << 4.0f << -60 << 30;
    }

    void sameFrameAsOneByOne()
    {
        QFETCH(int, surface);
        QFETCH(bool, links);
        QFETCH(bool, cells);
        QFETCH(bool, outlines);
        QFETCH(float, scale);
        QFETCH(int, rx);
        QFETCH(int, rz);
        auto v = etchedSubstrate();
        TotalVolumePainter &painter = v->getPainter();
        painter.setSurfaceAlgorithm(surface);
        setOptions(painter, true, links, cells, outlines);
        painter.rebuild();
        ViewFrame view(std::array<float, 3>{{12.0f, 12.0f, 6.0f}});
        const auto paint = [&] { v->getPainter().paint(true, false); };
        auto &atoms = TotalVolumePainterTestAccess::atoms(painter);
        atoms.setDrawOneByOne(true);
        const QImage reference = view.draw(paint, scale, rx, rz);
        atoms.setDrawOneByOne(false);
        const QImage frame = view.draw(paint, scale, rx, rz);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
        QImage withoutCells = reference;
        if (cells) {
            setOptions(painter, true, links, false, outlines);
            painter.rebuild();
            withoutCells = view.draw(paint, scale, rx, rz);
        }

        setOptions(painter, false, false, false, false);
        painter.rebuild();
        const QImage plain = view.draw(paint, scale, rx, rz);
        painter.setSurfaceAlgorithm(0);
        // The atoms show at all, and the two frames agree but for rounding.
        const int changed = differingPixels(reference, plain);
        if (surface == 0)
            QVERIFY2(changed > 20, qPrintable(QString::number(changed)));
        const int differing = differingPixels(reference, frame);
        const int tied = cells ? tiedPixels(reference, frame, withoutCells) : 0;
        QVERIFY2(differing - tied <= changed / 200, qPrintable(QString("%1 of %2").arg(differing - tied).arg(changed)));
        // Ties stay few: cells left out or drawn twice would differ everywhere they show.
        const int covered = cells ? differingPixels(reference, withoutCells) : 0;
        QVERIFY2(tied <= covered / 4, qPrintable(QString("%1 tied of %2").arg(tied).arg(covered)));
    }
};

// Creates a full application object, which a GL context needs.
QTEST_MAIN(TestAtomicRendererGl)
#include "tst_atomicrenderer_gl.moc"
