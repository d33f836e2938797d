/*
 * Tests the split of a cell volume into boxes of one material. The detector first finds the planes
 * where the material changes along x, y and z, then walks the grid they form from the origin,
 * records the filled boxes and links those that share a whole face. Results are checked in three
 * ways: against hand-written lists, against a slow reference traversal that fixes the order, and
 * against linking all pairs of boxes. The order matters because the tests compare the lists
 * element by element.
 */
#include "Model/ModelExtraction/envelopedetector.h"
#include "Model/ModelExtraction/extractedmodel.h"

#include "envelopeboxes.h"
#include "extractionvolumes.h"
#include "memorylimit.h"

#include <QtTest>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <random>
#include <vector>

using Model::ModelExtraction::EnvelopeDetector;
using Model::ModelExtraction::RectangularCuboidEnvelope;

namespace {

// Ascending positions along one axis: plane p lies between cells p - 1 and p, so a change from z =
// 4 to z = 5 is plane 5.
typedef QVector<int> Planes;

// Used for the failure message, where the whole list is easier to read than the first differing
// element.
QString describe(const Boxes &boxes)
{
    QStringList parts;
    for (const Box &b : boxes)
        parts << QString("(%1,%2,%3 %4x%5x%6 m%7)").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]).arg(b[4]).arg(b[5]).arg(b[6]);
    return parts.join(' ');
}

// The traversal as first written, with a list of queued cell indices searched
// linearly: the order of discovery every faster version must keep.
Boxes referenceOrder(const VolumePtr &v, const Planes &xp, const Planes &yp, const Planes &zp)
{
    // A cell's index is x · Y · Z + y · Z + z, so z runs fastest.
    const int X = int(v->getSizeX()), Y = int(v->getSizeY()), Z = int(v->getSizeZ());
    // The walk starts at cell 0. An index stays in queued after it leaves the stack, so no box is
    // visited twice.
    std::vector<int> stack{0}, queued{0};
    Boxes boxes;
    // Relies on ascending planes: the first one beyond from is the nearest, and -1 means the box
    // reaches the end of the volume.
    auto next = [](const Planes &planes, int from) {
        for (int p : planes)
            if (p > from)
                return p;
        return -1;
    };
    auto queue = [&](int index) {
        // A box can be reached from up to three predecessors; only the first request counts, and
        // that fixes its place in the order.
        if (std::find(queued.begin(), queued.end(), index) == queued.end()) {
            queued.push_back(index);
            stack.push_back(index);
        }
    };
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        // Undoes the index formula. With Y = Z = 10, index 1034 gives x = 1034 / 100 = 10, y = 34
        // / 10 = 3 and z = 1034 % 10 = 4.
        const int x0 = index / (Y * Z), y0 = index % (Y * Z) / Z, z0 = index % Z;
        // One corner cell speaks for the whole box, as no material change lies between
        // neighbouring planes.
        const int m = materialAt(v, x0, y0, z0);
        const int p = next(xp, x0), q = next(yp, y0), r = next(zp, z0);
        // The order x, y, z must stay as it is: the stack hands back the last entry first, so
        // changing it would change the order of discovery.
        if (p >= 0)
            queue(p * Y * Z + y0 * Z + z0);
        if (q >= 0)
            queue(x0 * Y * Z + q * Z + z0);
        if (r >= 0)
            queue(x0 * Y * Z + y0 * Z + r);
        // Empty boxes are not recorded, but their successors were queued above, so the walk passes
        // through empty space. For the cantilever's beam at (10, 3, 4) no x plane follows and the
        // sizes are 30 - 10 = 20, 7 - 3 = 4 and 6 - 4 = 2.
        if (m != 0)
            boxes.append({x0, y0, z0, (p >= 0 ? p : X) - x0, (q >= 0 ? q : Y) - y0, (r >= 0 ? r : Z) - z0, m});
    }
    return boxes;
}

} // namespace

Q_DECLARE_METATYPE(VolumePtr)

// Envelope detection: the planes of material change, the boxes of their grid
// in the order of discovery, and the links across shared faces.
class tst_EnvelopeDetector : public QObject
{
    Q_OBJECT

private slots:
    void setNeighbourKeepsTheCount();
    void linkIfAdjacentNeedsCoincidingFaces_data();
    void linkIfAdjacentNeedsCoincidingFaces();
    void planesAndEnvelopes_data();
    void planesAndEnvelopes();
    void slabIsLinkedThroughItsFaces();
    void everyEnvelopeHoldsOneMaterialAndTheLinksOfAllPairs();
    void refusesWhatDoesNotFitTheMemory();
};

void tst_EnvelopeDetector::setNeighbourKeepsTheCount()
{
    // Three unit boxes; the count must follow the number of occupied slots, not the number of
    // calls.
    RectangularCuboidEnvelope e(0, 0, 0, 1, 1, 1, 2), a(1, 0, 0, 1, 1, 1, 2), b(0, 1, 0, 1, 1, 1, 2);
    e.setNeighbour(1, &a);
    QCOMPARE(e.getNeighbourCount(), 1);
    e.setNeighbour(1, &b);   // replaced: still one
    QCOMPARE(e.getNeighbourCount(), 1);
    QCOMPARE(e.getNeighbour(1), &b);
    e.setNeighbour(3, &a);
    QCOMPARE(e.getNeighbourCount(), 2);
    // Clearing the filled slot 1 lowers the count from 2 to 1, while clearing the empty slot 5
    // must not lower it again.
    e.setNeighbour(1, nullptr);
    e.setNeighbour(5, nullptr);   // an empty slot cleared again
    QCOMPARE(e.getNeighbourCount(), 1);
    // Valid faces are 0 to 5. Other numbers are ignored when set and give null when read.
    e.setNeighbour(6, &a);   // no such face
    e.setNeighbour(-1, &a);
    QCOMPARE(e.getNeighbourCount(), 1);
    QCOMPARE(e.getNeighbour(6), static_cast<RectangularCuboidEnvelope *>(nullptr));
}

void tst_EnvelopeDetector::linkIfAdjacentNeedsCoincidingFaces_data()
{
    QTest::addColumn<Box>("a");
    QTest::addColumn<Box>("b");
    QTest::addColumn<int>("aFace");   // -1: not linked
    QTest::addColumn<int>("bFace");
    const Box a{10, 3, 4, 20, 4, 2, 4};
    // Faces are numbered 0 and 1 for low and high x, 2 and 3 for y, 4 and 5 for z. Two linked
    // boxes therefore hold each other under the two numbers of one pair.
    QTest::newRow("b before a along x") << a << Box{0, 3, 4, 10, 4, 2, 1} << 0 << 1;
    QTest::newRow("b after a along x") << a << Box{30, 3, 4, 5, 4, 2, 1} << 1 << 0;
    QTest::newRow("b before a along y") << a << Box{10, 0, 4, 20, 3, 2, 1} << 2 << 3;
    QTest::newRow("b after a along y") << a << Box{10, 7, 4, 20, 1, 2, 1} << 3 << 2;
    QTest::newRow("b below a") << a << Box{10, 3, 0, 20, 4, 4, 1} << 4 << 5;
    QTest::newRow("b above a") << a << Box{10, 3, 6, 20, 4, 9, 1} << 5 << 4;
    // The faces meet at x = 10, but b covers y from 2 to 7 and a only from 3 to 7: both extents of
    // the face have to match.
    QTest::newRow("touching, wider face") << a << Box{0, 2, 4, 10, 5, 2, 1} << -1 << -1;
    QTest::newRow("touching, shifted face") << a << Box{0, 4, 4, 10, 4, 2, 1} << -1 << -1;
    // This box ends at x = 9, one cell short of a.
    QTest::newRow("same face extents, a gap") << a << Box{0, 3, 4, 9, 4, 2, 1} << -1 << -1;
}

void tst_EnvelopeDetector::linkIfAdjacentNeedsCoincidingFaces()
{
    QFETCH(Box, a);
    QFETCH(Box, b);
    QFETCH(int, aFace);
    QFETCH(int, bFace);
    RectangularCuboidEnvelope ea(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    RectangularCuboidEnvelope eb(b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
    // One call has to set both sides, which the checks below read from each box in turn.
    EnvelopeDetector::linkIfAdjacent(&ea, &eb);
    QCOMPARE(ea.getNeighbourCount(), aFace < 0 ? 0 : 1);
    QCOMPARE(eb.getNeighbourCount(), bFace < 0 ? 0 : 1);
    if (aFace >= 0) {
        QCOMPARE(ea.getNeighbour(aFace), &eb);
        QCOMPARE(eb.getNeighbour(bFace), &ea);
    }
}

void tst_EnvelopeDetector::planesAndEnvelopes_data()
{
    QTest::addColumn<VolumePtr>("volume");
    QTest::addColumn<Planes>("xPlanes");
    QTest::addColumn<Planes>("yPlanes");
    QTest::addColumn<Planes>("zPlanes");
    QTest::addColumn<Boxes>("envelopes");   // in the order of discovery

    QTest::newRow("one material") << makeCellVolume(10, 10, 10, [](int, int, int) { return 4; }) << Planes() << Planes()
                                  << Planes() << Boxes{{0, 0, 0, 10, 10, 10, 4}};
    // A volume without material is no failure: extract still returns a model, with no envelopes in
    // it.
    QTest::newRow("empty") << makeCellVolume(4, 5, 6, [](int, int, int) { return 0; }) << Planes() << Planes()
                           << Planes() << Boxes();
    QTest::newRow("slab on a substrate")
        << makeCellVolume(10, 10, 10, [](int, int, int z) { return z < 5 ? 1 : 2; }) << Planes() << Planes()
        << Planes{5} << Boxes{{0, 0, 0, 10, 10, 5, 1}, {0, 0, 5, 10, 10, 5, 2}};
    // The box queued along z last is visited first.
    QTest::newRow("cantilever")
        << cantileverVolume() << Planes{10} << Planes{3, 7} << Planes{4, 6}
        << Boxes{{0, 0, 0, 10, 3, 4, 1}, {0, 0, 4, 10, 3, 2, 1}, {0, 0, 6, 10, 3, 4, 1}, {0, 3, 6, 10, 4, 4, 1},
                 {0, 7, 6, 10, 3, 4, 1}, {0, 3, 4, 10, 4, 2, 1}, {0, 7, 4, 10, 3, 2, 1}, {10, 3, 4, 20, 4, 2, 4},
                 {0, 3, 0, 10, 4, 4, 1}, {0, 7, 0, 10, 3, 4, 1}};
    // Changes on the far faces count like any other.
    QTest::newRow("beam against the last y row")
        << makeCellVolume(30, 8, 10,
                          [](int x, int y, int z) { return x < 10 ? 1 : (y == 7 && z >= 4 && z < 6) ? 4 : 0; })
        << Planes{10} << Planes{7} << Planes{4, 6}
        << Boxes{{0, 0, 0, 10, 7, 4, 1}, {0, 0, 4, 10, 7, 2, 1}, {0, 0, 6, 10, 7, 4, 1}, {0, 7, 6, 10, 1, 4, 1},
                 {0, 7, 4, 10, 1, 2, 1}, {10, 7, 4, 20, 1, 2, 4}, {0, 7, 0, 10, 1, 4, 1}};
    QTest::newRow("change in the last z layer only")
        << makeCellVolume(2, 2, 3, [](int, int, int z) { return z == 2 ? 5 : 1; }) << Planes() << Planes() << Planes{2}
        << Boxes{{0, 0, 0, 2, 2, 2, 1}, {0, 0, 2, 2, 2, 1, 5}};
    // A two by two checkerboard. Both (1, 0) and (0, 1) are queued from the origin; y was queued
    // later, so (0, 1) and its successor (1, 1) come before (1, 0).
    QTest::newRow("one cell thick along z")
        << makeCellVolume(2, 2, 1, [](int x, int y, int) { return x == y ? 1 : 3; }) << Planes{1} << Planes{1}
        << Planes() << Boxes{{0, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 1, 1, 1, 3}, {1, 1, 0, 1, 1, 1, 1}, {1, 0, 0, 1, 1, 1, 3}};
    // The walk starts in an empty box here and must still reach the filled one behind it.
    QTest::newRow("one cell thick along x, empty corner")
        << makeCellVolume(1, 3, 2, [](int, int y, int) { return y == 0 ? 0 : 2; }) << Planes() << Planes{1}
        << Planes() << Boxes{{0, 1, 0, 1, 2, 2, 2}};
}

void tst_EnvelopeDetector::planesAndEnvelopes()
{
    QFETCH(VolumePtr, volume);
    QFETCH(Planes, xPlanes);
    QFETCH(Planes, yPlanes);
    QFETCH(Planes, zPlanes);
    QFETCH(Boxes, envelopes);

    EnvelopeDetector detector(volume.get());
    std::vector<int32_t> xp, yp, zp;
    // Run by itself first, so a wrong plane shows up before the boxes that depend on it.
    detector.findMaterialBoundaries(xp, yp, zp);
    QCOMPARE(Planes(xp.begin(), xp.end()), xPlanes);
    QCOMPARE(Planes(yp.begin(), yp.end()), yPlanes);
    QCOMPARE(Planes(zp.begin(), zp.end()), zPlanes);

    const auto model = detector.extract();
    QVERIFY(model);
    const Boxes found = boxesOf(model->getEnvelopes());
    QVERIFY2(found == envelopes, qPrintable(describe(found)));
    // Built from the expected planes, so this also checks the hand-written list against the
    // reference order.
    QCOMPARE(found, referenceOrder(volume, xPlanes, yPlanes, zPlanes));
    // The detector still hands out the same envelopes after extract has returned the model.
    QCOMPARE(boxesOf(detector.getEnvelopes()), found);
}

void tst_EnvelopeDetector::slabIsLinkedThroughItsFaces()
{
    const VolumePtr volume = makeCellVolume(10, 10, 10, [](int, int, int z) { return z < 5 ? 1 : 2; });
    EnvelopeDetector detector(volume.get());
    // Detection without extract already has to set the links.
    QVERIFY(detector.detectEnvelopes());
    const auto list = detector.getEnvelopes();
    QCOMPARE(int(list.size()), 2);
    // The top face of the lower box and the bottom face of the upper one are the only contact,
    // hence one neighbour each.
    QCOMPARE(list[0]->getNeighbour(5), list[1].get());
    QCOMPARE(list[1]->getNeighbour(4), list[0].get());
    QCOMPARE(list[0]->getNeighbourCount(), 1);
    QCOMPARE(list[1]->getNeighbourCount(), 1);
}

void tst_EnvelopeDetector::everyEnvelopeHoldsOneMaterialAndTheLinksOfAllPairs()
{
    // Sparse random cells of three materials, beside the fixtures: every
    // change is found, so the envelopes cover exactly the filled cells, each
    // of one material, and the grid links equal those of comparing all pairs.
    std::mt19937 random(17);
    // Draws 0 to 5 leave a cell empty and 6 to 9 become materials 1 to 4, so about six cells in
    // ten are empty. The fixed seed repeats the same cells on each run.
    std::uniform_int_distribution<int> pick(0, 9);
    const VolumePtr volumes[] = {
        makeCellVolume(12, 9, 7, [&](int, int, int) { const int r = pick(random); return r < 6 ? 0 : r - 5; }),
        segmentedCantileverVolume(), freeBarVolume(), releasedCantileverVolume()};
    for (const VolumePtr &volume : volumes) {
        EnvelopeDetector detector(volume.get());
        QVERIFY(detector.detectEnvelopes());
        const auto list = detector.getEnvelopes();
        // Counts how many envelopes cover each cell: 1 is required where there is material and 0
        // elsewhere, so a gap and an overlap both show.
        std::vector<int> covered(volume->getCellCount(), 0);
        for (const EnvelopePtr &e : list) {
            for (int x = e->getX(); x < e->getX() + e->getSizeX(); ++x)
                for (int y = e->getY(); y < e->getY() + e->getSizeY(); ++y)
                    for (int z = e->getZ(); z < e->getZ() + e->getSizeZ(); ++z) {
                        QCOMPARE(materialAt(volume, x, y, z), e->getMaterial());
                        // Uses the same index order, with z fastest, as the cell array read below.
                        ++covered[size_t((x * int(volume->getSizeY()) + y) * int(volume->getSizeZ()) + z)];
                    }
        }
        const Model::Automaton::Voxel *cells = volume->lockCells();
        // Collected in a flag because QVERIFY returns from the function on failure, which would
        // skip unlockCells.
        bool exact = true;
        for (unsigned i = 0; i < volume->getCellCount(); ++i)
            exact = exact && covered[i] == (cells[i].material != 0 ? 1 : 0);
        volume->unlockCells();
        QVERIFY(exact);

        // Fresh copies without links, so that comparing all pairs starts from nothing and leaves
        // the detector's own links alone.
        std::vector<EnvelopePtr> pairs;
        for (const EnvelopePtr &e : list)
            pairs.push_back(boost::make_shared<RectangularCuboidEnvelope>(e->getX(), e->getY(), e->getZ(),
                                                                          e->getSizeX(), e->getSizeY(),
                                                                          e->getSizeZ(), e->getMaterial()));
        for (size_t a = 0; a < pairs.size(); ++a)
            for (size_t b = a + 1; b < pairs.size(); ++b)
                EnvelopeDetector::linkIfAdjacent(pairs[a].get(), pairs[b].get());
        for (size_t i = 0; i < list.size(); ++i) {
            QCOMPARE(list[i]->getNeighbourCount(), pairs[i]->getNeighbourCount());
            for (int face = 0; face < 6; ++face) {
                const RectangularCuboidEnvelope *n = list[i]->getNeighbour(face);
                const RectangularCuboidEnvelope *m = pairs[i]->getNeighbour(face);
                // Settles first whether both slots are filled, so that boxOf below never gets a
                // null pointer.
                QCOMPARE(n == nullptr, m == nullptr);
                // Compares the boxes and not the pointers, as the copies are different objects.
                if (n)
                    QCOMPARE(boxOf(*n), boxOf(*m));
            }
        }
    }
}

void tst_EnvelopeDetector::refusesWhatDoesNotFitTheMemory()
{
    // A box per cell: 4096 envelopes do not fit 64 KiB, the fixture's ten do.
    const VolumePtr checkerboard = makeCellVolume(16, 16, 16, [](int x, int y, int z) { return (x + y + z) % 2 + 1; });
    // Both volumes are built before the limit is set, so their own cells need not fit within it.
    const VolumePtr cantilever = cantileverVolume();
    MemoryLimit limit(64 * 1024);
    // Each of the 16 · 16 · 16 cells differs from its neighbours, giving 4096 boxes. 65536 / 4096
    // leaves 16 bytes for each, less than the seven integers that describe one.
    EnvelopeDetector refused(checkerboard.get());
    QVERIFY(!refused.extract());
    // A refusal must leave no partial list behind.
    QVERIFY(refused.getEnvelopes().empty());
    // Runs under the same limit, which shows that the size of the result caused the refusal and
    // not the limit alone.
    EnvelopeDetector detector(cantilever.get());
    QVERIFY(detector.extract());
    QCOMPARE(int(detector.getEnvelopes().size()), 10);
}

QTEST_MAIN(tst_EnvelopeDetector)
#include "tst_envelopedetector.moc"
