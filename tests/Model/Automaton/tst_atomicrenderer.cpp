/*
 * Checks the vertex data the atomic renderer builds on the CPU: the sphere template, unit cells,
 * atoms, bonds and atom colours. Most tests fill a small volume with silicon, set the options,
 * call the build methods and then read the resulting lists. Those lists reflect the lattice,
 * options and clipping planes at the time of the build, so a test that changes any of these builds
 * again before it looks. The colour test needs no volume and links loose atoms by hand.
 */
#include "Model/Automaton/atomicrenderer.h"
#include "Model/Automaton/clippingplanes.h"
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"

#include "cutbox.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using Model::Automaton::AtomicRenderer;
using Model::Automaton::ClippingPlanes;
using Model::Automaton::SiAtom;
using Model::Automaton::SiCell;
using Model::Automaton::TotalVolume;
using Util::Vector3D;
using Util::Vector4D;

// Lets a test data column carry a Vector3D, as frameAndCut_data needs. It has to stand at global
// scope, ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(Util::Vector3D)

namespace {

boost::shared_ptr<TotalVolume> silicon(unsigned sx, unsigned sy, unsigned sz, float cellSize,
                                       Vector3D position = Vector3D())
{
    // The cast comes first so that the product is computed in size_t and not in unsigned.
    std::vector<int> ids(size_t(sx) * sy * sz, 1);
    auto v = TotalVolume::create(sx, sy, sz, cellSize, cellSize, cellSize, position, ids);
    v->rebuildSiLattice();
    return v;
}

// An atom of the lattice whose four partners are present atoms of the lattice.
SiAtom *innerAtom(TotalVolume &volume)
{
    // Looks for an atom whose four bonds exist and lead to present atoms that belong to a cell.
    // The inner loop stops at the first bond that fails, and a lattice without such an atom gives
    // null, which the caller checks.
    for (SiCell *cell : volume.getSiLattice()->getCells())
        for (int n = 0; n < 8; ++n) {
            SiAtom *a = cell->getAtom(n);
            bool inner = a->getState() == SiAtom::Present;
            for (unsigned s = 0; s < 4 && inner; ++s)
                inner = a->getBond(s) && a->getBond(s)->getState() == SiAtom::Present && a->getBond(s)->getCell();
            if (inner)
                return a;
        }
    return nullptr;
}

// Compares x, y and z with an absolute tolerance of 1e-4 each, and leaves w out.
bool near(const float *a, const Vector4D &b)
{
    return std::abs(a[0] - b.x) < 1e-4 && std::abs(a[1] - b.y) < 1e-4 && std::abs(a[2] - b.z) < 1e-4;
}

} // namespace

class TestAtomicRenderer : public QObject
{
    Q_OBJECT

private slots:
    void sphereAndUnitCell()
    {
        auto volume = silicon(3, 3, 2, 1.0f);
        ClippingPlanes planes;
        AtomicRenderer renderer(volume.get(), &planes);
        renderer.setAtoms(true);
        renderer.setUnitCells(true);
        renderer.buildUnitCells();
        renderer.buildAtoms();
        const auto &sphere = renderer.getSphere();
        // Two blocks of 2880 floats: 320 triangles of 9 floats at radius 0.1, then the same
        // directions at length 1.
        QCOMPARE(sphere.size(), size_t(5760));
        std::set<std::tuple<float, float, float>> distinct;
        for (size_t i = 0; i < 2880; i += 3) {
            distinct.emplace(sphere[i], sphere[i + 1], sphere[i + 2]);
            for (int k = 0; k < 3; ++k)
                QVERIFY(std::abs(sphere[2880 + i + k] * 0.1f - sphere[i + k]) < 1e-6f);
            const float r = std::sqrt(sphere[i] * sphere[i] + sphere[i + 1] * sphere[i + 1] + sphere[i + 2] * sphere[i + 2]);
            QVERIFY(std::abs(r - 0.1f) < 1e-5f);
        }
        // The set compares floats exactly, so the 960 corners come down to 162 only if triangles
        // that share a corner hold identical values. The count fits a closed surface: 320 faces
        // have 480 edges, and 480 - 320 + 2 = 162.
        QCOMPARE(distinct.size(), size_t(162));
        // Each triangle faces outwards: (b - a) × (c - a) points along a.
        for (size_t i = 0; i < 2880; i += 9) {
            const float *a = &sphere[i], *b = &sphere[i + 3], *c = &sphere[i + 6];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            QVERIFY(n[0] * a[0] + n[1] * a[1] + n[2] * a[2] > 0.0f);
        }
        // One cube of 12 triangles, 36 corners with 3 floats each, serves all cells; only the
        // origins grow with the lattice.
        QCOMPARE(renderer.getCellTriangles().size(), size_t(36 * 3));
        QCOMPARE(renderer.getCellOrigins().size(), volume->getSiLattice()->getCells().size() * 3);
    }

    void noLatticeLeavesEverythingEmpty()
    {
        std::vector<int> ids(8, 1);
        // Created directly and not through silicon(), which would also build the lattice.
        auto volume = TotalVolume::create(2, 2, 2, 1, 1, 1, Vector3D(), ids);
        ClippingPlanes planes;
        AtomicRenderer renderer(volume.get(), &planes);
        renderer.setUnitCells(true);
        renderer.setUnitCellOutlines(true);
        renderer.setAtoms(true);
        renderer.setLinks(true);
        renderer.buildUnitCells();
        renderer.buildAtoms();
        QVERIFY(renderer.getCellTriangles().empty());
        QVERIFY(renderer.getCellOutlines().empty());
        QVERIFY(renderer.getShownAtoms().empty());
        QVERIFY(renderer.getBonds().empty());
        // The options stay as the user set them.
        QVERIFY(renderer.getUnitCells() && renderer.getAtoms() && renderer.getLinks());
    }

    void colors_data()
    {
        // Partner kinds as in the etch tests: 'p' present, 'f' fixed, 'x' removed, '.' none;
        // each present partner gets the given number of further present partners.
        QTest::addColumn<QString>("partners");
        QTest::addColumn<int>("further");
        QTest::addColumn<int>("lastFurther");
        QTest::addColumn<QColor>("color");
        // The first two partners bring 3 further atoms each and the last one 2, so 3 + 3 + 2 = 8.
        // The next row gives the last partner 3 as well, and that ninth neighbour alone changes
        // the colour.
        QTest::newRow("3 bonds, 8 second neighbours") << "ppp." << 3 << 2 << QColor(255, 127, 0);
        QTest::newRow("3 bonds, 9 second neighbours") << "ppp." << 3 << 3 << QColor(0, 0, 255);
        QTest::newRow("2 bonds") << "pp.x" << 3 << 3 << QColor(127, 255, 127);
        QTest::newRow("4 bonds") << "pppp" << 0 << 0 << QColor(255, 255, 0);
        QTest::newRow("1 bond") << "p..." << 0 << 0 << QColor(255, 255, 0);
    }
    void colors()
    {
        QFETCH(QString, partners);
        QFETCH(int, further);
        QFETCH(int, lastFurther);
        QFETCH(QColor, color);
        // Owns the loose atoms through pointers, so the addresses used in the links stay valid
        // while the vector grows.
        std::vector<std::unique_ptr<SiAtom>> atoms;
        auto make = [&](bool fixed) {
            atoms.emplace_back(new SiAtom(Vector3D(), nullptr, fixed));
            return atoms.back().get();
        };
        SiAtom *centre = make(false);
        int lastPresent = partners.lastIndexOf('p');
        for (int s = 0; s < 4; ++s) {
            const QChar k = partners[s];
            if (k == '.')
                continue;
            SiAtom *p = make(k == 'f');
            SiAtom::link(centre, p, unsigned(s));
            if (k == 'x')
                p->setState(SiAtom::Removed);
            const int n = s == lastPresent ? lastFurther : further;
            // Slot 3 - s of the partner is passed over. For s = 0 and n = 3 the further atoms take
            // slots 0, 1 and 2; three is the most that fit.
            for (int t = 0, made = 0; t < 4 && made < n; ++t)
                if (unsigned(t) != 3u - unsigned(s)) {
                    SiAtom::link(p, make(false), unsigned(t));
                    ++made;
                }
        }
        unsigned char c[3];
        AtomicRenderer::colorOf(*centre, c);
        QCOMPARE(QColor(c[0], c[1], c[2]), color);
        // A fixed atom without any bonds gets the same yellow as the rows with 1 and 4 bonds.
        SiAtom fixed(Vector3D(), nullptr, true);
        AtomicRenderer::colorOf(fixed, c);
        QCOMPARE(QColor(c[0], c[1], c[2]), QColor(255, 255, 0));
    }

    void surfaceOnlyAndHalfBonds_data()
    {
        QTest::addColumn<int>("partnerState");
        QTest::newRow("removed partner") << int(SiAtom::Removed);
        QTest::newRow("fixed partner") << int(SiAtom::Fixed);
    }
    void surfaceOnlyAndHalfBonds()
    {
        QFETCH(int, partnerState);
        auto volume = silicon(4, 4, 4, 1.0f);
        ClippingPlanes planes;
        AtomicRenderer renderer(volume.get(), &planes);
        renderer.setAtoms(true);
        renderer.setLinks(true);
        SiAtom *atom = innerAtom(*volume);
        QVERIFY(atom);
        const Vector3D base = volume->getSiLattice()->getPosition();
        // The renderer's positions are relative to the volume, the atom's are not, so the lattice
        // position is subtracted before comparing.
        const Vector4D at = atom->getPosition() - base;
        // Reads the list afresh on each call, so it answers for the latest buildAtoms.
        auto shown = [&]() {
            for (const auto &a : renderer.getShownAtoms())
                if (near(a.position, at))
                    return true;
            return false;
        };
        // Surface-only drawing is on by default here, which is why an atom with four present
        // partners stays out.
        renderer.buildAtoms();
        QVERIFY(!shown());

        // Only bond 0 changes; bond 1 still leads to a present atom and serves as the full-length
        // case at the end.
        SiAtom *partner = atom->getBond(0);
        partner->setState(partnerState);
        renderer.buildAtoms();
        QCOMPARE(shown(), partnerState == SiAtom::Removed);
        if (partnerState == SiAtom::Fixed) {
            // Only removed partners make a surface atom; draw everything to see its bonds.
            renderer.setSurfaceOnly(false);
            renderer.buildAtoms();
            QVERIFY(shown());
        }
        // The bond towards the partner stops half way.
        const Vector3D p0 = atom->getPosition(), p1 = partner->getPosition();
        const Vector3D half((p0.x + p1.x) / 2 - base.x, (p0.y + p1.y) / 2 - base.y, (p0.z + p1.z) / 2 - base.z);
        // Each bond segment is six floats, start point then end point. Only segments that start at
        // the atom are matched.
        const auto &bonds = renderer.getBonds();
        bool found = false;
        for (size_t i = 0; i + 6 <= bonds.size(); i += 6)
            if (near(&bonds[i], at) && near(&bonds[i + 3], half))
                found = true;
        QVERIFY(found);
        // Its other partners are drawn to their full length.
        for (size_t i = 0; i + 6 <= bonds.size(); i += 6)
            if (near(&bonds[i], at) && near(&bonds[i + 3], atom->getBond(1)->getPosition() - base))
                found = false;
        // The flag is used the other way round in the second loop: it enters as true, and a
        // full-length segment towards partner 1 sets it to false.
        QVERIFY(!found);
    }

    // Geometry sits in the volume's own frame, and the cut box works in cell units.
    void frameAndCut_data()
    {
        QTest::addColumn<Vector3D>("position");
        QTest::addColumn<float>("cellSize");
        QTest::addColumn<bool>("moved");
        QTest::newRow("away from the origin") << Vector3D(50.0, -7.5, 3.0) << 1.0f << false;
        QTest::newRow("cell size 2") << Vector3D() << 2.0f << false;
        QTest::newRow("moved after the lattice was built") << Vector3D(4.0, 4.0, 0.0) << 1.5f << true;
    }
    void frameAndCut()
    {
        QFETCH(Vector3D, position);
        QFETCH(float, cellSize);
        QFETCH(bool, moved);
        // In the moved case the lattice is built at the default position and the volume is
        // translated afterwards; otherwise the position is there from the start.
        auto volume = silicon(6, 6, 4, cellSize, moved ? Vector3D() : position);
        if (moved)
            volume->translate(position);
        ClippingPlanes planes;
        AtomicRenderer renderer(volume.get(), &planes);
        renderer.setAtoms(true);
        renderer.setUnitCells(true);
        renderer.setUnitCellOutlines(true);
        renderer.setSurfaceOnly(false);
        renderer.buildUnitCells();
        renderer.buildAtoms();
        // The block is 6 cells wide in x and y but 4 high. With cell size 2, x and y may run from
        // -1.5 up to 13.5 and z up to 9.5.
        const float extent = 6 * cellSize;
        QVERIFY(!renderer.getShownAtoms().empty());
        // Fixed lattice atoms just outside the volume are drawn too: allow a unit cell around it.
        const float m = 1.5f;
        for (const auto &a : renderer.getShownAtoms()) {
            QVERIFY2(a.position[0] >= -m && a.position[0] < extent + m && a.position[1] >= -m &&
                         a.position[1] < extent + m && a.position[2] >= -m && a.position[2] < 4 * cellSize + m,
                     qPrintable(QString("%1 %2 %3").arg(a.position[0]).arg(a.position[1]).arg(a.position[2])));
        }
        // Kept as plain numbers, because the builds after the cut replace the lists.
        const size_t allAtoms = renderer.getShownAtoms().size();
        const size_t allCells = renderer.getCellOrigins().size() / 3;

        // The box spans the full 6 and 4 cells in y and z and cuts x at 2 cells. With cell size 2
        // that is x = 4 in the volume's frame, hence the division by cellSize in the checks below.
        addCutBox(planes, 0, 0, 0, 2, 6, 4);
        renderer.buildUnitCells();
        renderer.buildAtoms();
        QVERIFY(!renderer.getShownAtoms().empty());
        QVERIFY(renderer.getShownAtoms().size() < allAtoms);
        for (const auto &a : renderer.getShownAtoms())
            QVERIFY(a.position[0] / cellSize < 2.0f + 1e-4f);
        const auto &origins = renderer.getCellOrigins();
        QVERIFY(origins.size() / 3 < allCells);
        // Origins hold 3 floats per cell, so the factor 24 makes 72 floats: 12 edges with two end
        // points of 3 floats.
        QCOMPARE(renderer.getCellOutlines().size(), origins.size() * 24);
        for (size_t i = 0; i < origins.size(); i += 3)
            QVERIFY(origins[i] / cellSize < 2.0f + 1e-4f && origins[i] / cellSize >= -1e-4f);
    }
};

QTEST_MAIN(TestAtomicRenderer)
#include "tst_atomicrenderer.moc"
