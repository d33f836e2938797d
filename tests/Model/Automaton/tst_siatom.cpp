/*
 * Checks single atoms and eight-atom cells on their own, with no volume or lattice around them.
 * Bonds are made either by hand with SiAtom::link or by the SiCell constructor and linkNeighbor,
 * and are then read back through getBond. Most checks rest on the pairing of slots: a bond in slot
 * s of one atom sits in slot 3 - s of its partner. A bond does not keep the partner alive, so a
 * destroyed atom or cell has to empty the slots that point to it; several tests destroy one side
 * first and then look at the other.
 */
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"

#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <memory>
#include <vector>

using Model::Automaton::SiAtom;
using Model::Automaton::SiCell;
using Util::Vector3D;

// Lets Vector3D serve as a column type for addColumn and QFETCH in the linkNeighbor rows.
Q_DECLARE_METATYPE(Util::Vector3D)

namespace {

// A standalone atom of the given state (-1 means none is made).
std::unique_ptr<SiAtom> makeAtom(int state)
{
    // The constructor flag only tells fixed atoms from the rest; setState then brings in states
    // such as Removed. The atom has no cell and a default position, so it suits tests that count
    // bonds but not ones that measure them.
    std::unique_ptr<SiAtom> a(new SiAtom(Vector3D(), nullptr, state == SiAtom::Fixed));
    a->setState(state);
    return a;
}

double distance2(const SiAtom *a, const SiAtom *b)
{
    const Vector3D pa = a->getPosition();
    const Vector3D pb = b->getPosition();
    const double dx = pa.x - pb.x, dy = pa.y - pb.y, dz = pa.z - pb.z;
    return dx * dx + dy * dy + dz * dz;
}

// Every bond of the cell's atoms is paired and joins atoms a quarter of the
// cube diagonal apart; gives the number of filled slots.
int checkBonds(const SiCell &cell)
{
    int filled = 0;
    for (int n = 0; n < SiCell::AtomCount; ++n) {
        const SiAtom *a = cell.getAtom(n);
        for (unsigned s = 0; s < 4; ++s) {
            const SiAtom *p = a->getBond(s);
            if (!p)
                continue;
            // A bond inside the cell is met from both ends and adds 2, a bond into another cell
            // adds 1. Seven inner bonds thus give 14.
            ++filled;
            // The way back must lead to the same atom. A one-sided bond gives -1, which no count
            // can equal, so the caller's comparison fails.
            if (p->getBond(3 - s) != a)
                return -1;
            // A quarter of the unit cube's diagonal is sqrt(3)/4, whose square is 3/16 = 0.1875;
            // comparing squares avoids the root.
            if (std::fabs(distance2(a, p) - 3.0 / 16.0) > 1e-12)
                return -1;
        }
    }
    return filled;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot named without that ending.
class TestSiAtom : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void linkPairsSlots();
    void destructionClearsPartners();
    void neighborCounts_data();
    void neighborCounts();
    void secondNeighborClassification();
    void cellAtomsAndInnerBonds();
    void linkNeighbor_data();
    void linkNeighbor();
    void cellDestructionClearsNeighbors();
    void rotateAndTranslate();
};

void TestSiAtom::construction()
{
    SiCell cell(Vector3D(0, 0, 0));
    // The cell pointer is only a reference back: it does not make the atom one of the cell's
    // eight, which is what indexOf looks for below.
    SiAtom free(Vector3D(1, 2, 3), &cell, false);
    SiAtom fixed(Vector3D(), nullptr, true);
    QCOMPARE(free.getVoxelIndex(), -1);
    QCOMPARE(free.getState(), int(SiAtom::Present));
    QCOMPARE(free.getFraction(), 1.0f);
    QCOMPARE(free.getCell(), &cell);
    QCOMPARE(free.getPosition().x, 1.0);
    QCOMPARE(free.getPosition().z, 3.0);
    for (unsigned s = 0; s < 4; ++s)
        QVERIFY(!free.getBond(s));
    QCOMPARE(fixed.getState(), int(SiAtom::Fixed));
    // A fixed atom counts as fully bonded although none of its slots was ever linked. The
    // neighbour counts further down build on this.
    QCOMPARE(fixed.bondCount(), 4u);
    QVERIFY(!fixed.getCell());
    // An atom not of the cell is not found in it.
    QCOMPARE(cell.indexOf(&free), -1);
    QCOMPARE(cell.indexOf(nullptr), -1);
}

void TestSiAtom::linkPairsSlots()
{
    SiAtom a(Vector3D(), nullptr, false);
    SiAtom b(Vector3D(), nullptr, false);
    for (unsigned s = 0; s < 4; ++s) {
        // Declared inside the loop so that each pass ends with the destruction of c, which has to
        // empty slot s of a again.
        SiAtom c(Vector3D(), nullptr, false);
        SiAtom::link(&a, &c, s);
        QCOMPARE(a.getBond(s), &c);
        QCOMPARE(c.getBond(3 - s), &a);
    }
    // Every c above was destroyed and cleared its slot in a.
    for (unsigned s = 0; s < 4; ++s)
        QVERIFY(!a.getBond(s));

    // Slots run from 0 to 3. Others must be ignored on both sides: for 7 the partner slot 3 - 7
    // would wrap round to a huge unsigned number.
    SiAtom::link(&a, &b, 4);
    SiAtom::link(&a, &b, 7);
    // Reading goes past slot 3 on purpose: getBond has to answer null there as well.
    for (unsigned s = 0; s < 8; ++s) {
        QVERIFY(!a.getBond(s));
        QVERIFY(!b.getBond(s));
    }
}

void TestSiAtom::destructionClearsPartners()
{
    std::unique_ptr<SiAtom> centre(new SiAtom(Vector3D(), nullptr, false));
    std::vector<std::unique_ptr<SiAtom>> partners;
    for (unsigned s = 0; s < 4; ++s) {
        partners.emplace_back(new SiAtom(Vector3D(), nullptr, false));
        SiAtom::link(centre.get(), partners.back().get(), s);
    }
    // The vector element stays as a null pointer, so the remaining partners keep their indices,
    // and the last loop leaves out 1.
    partners[1].reset();
    QVERIFY(!centre->getBond(1));
    QCOMPARE(centre->getBond(0), partners[0].get());
    centre.reset();
    for (unsigned s : {0u, 2u, 3u})
        QVERIFY(!partners[s]->getBond(3 - s));
}

void TestSiAtom::neighborCounts_data()
{
    // Partner in slot s: its state (-1: none) and how many further present
    // partners it has besides the centre.
    QTest::addColumn<QVector<int>>("states");
    // In the states, 0 is removed, 1 present and 3 fixed. The further count can be at most 3,
    // because one of the partner's four slots holds the centre.
    QTest::addColumn<QVector<int>>("further");
    QTest::addColumn<unsigned>("bonds");
    QTest::addColumn<unsigned>("notFull");
    QTest::addColumn<unsigned>("full");
    QTest::addColumn<unsigned>("second");

    QTest::newRow("only partner removed") << QVector<int>{0, -1, -1, -1} << QVector<int>{3, 0, 0, 0}
                                          << 0u << 0u << 0u << 0u;
    // The fixed partner counts as full and brings 4 - 1 = 3 second neighbours. The next has 3 + 1
    // bonds, so it is full and brings 3; the third has 1 + 1, so it is not full and brings 1. The
    // removed one adds nothing, not even its two further partners: 3 bonds, 3 + 3 + 1 = 7.
    QTest::newRow("fixed, full, partial, removed") << QVector<int>{3, 1, 1, 0} << QVector<int>{0, 3, 1, 2}
                                                   << 3u << 1u << 2u << 7u;
    QTest::newRow("three bonds, nine second") << QVector<int>{1, 1, -1, 1} << QVector<int>{3, 3, 0, 3}
                                              << 3u << 0u << 3u << 9u;
    QTest::newRow("three bonds, eight second") << QVector<int>{1, 1, 1, -1} << QVector<int>{3, 3, 2, 0}
                                               << 3u << 1u << 2u << 8u;
    QTest::newRow("four lone partners") << QVector<int>{1, 1, 1, 1} << QVector<int>{0, 0, 0, 0}
                                        << 4u << 4u << 0u << 0u;
    QTest::newRow("two fixed") << QVector<int>{3, -1, -1, 3} << QVector<int>{0, 0, 0, 0}
                               << 2u << 0u << 2u << 6u;
}

void TestSiAtom::neighborCounts()
{
    QFETCH(QVector<int>, states);
    QFETCH(QVector<int>, further);
    QFETCH(unsigned, bonds);
    QFETCH(unsigned, notFull);
    QFETCH(unsigned, full);
    QFETCH(unsigned, second);

    std::vector<std::unique_ptr<SiAtom>> atoms;
    atoms.emplace_back(makeAtom(SiAtom::Present));
    SiAtom *centre = atoms[0].get();
    for (unsigned s = 0; s < 4; ++s) {
        if (states[s] < 0)
            continue;
        atoms.emplace_back(makeAtom(states[s]));
        SiAtom *p = atoms.back().get();
        SiAtom::link(centre, p, s);
        int added = 0;
        for (unsigned t = 0; t < 4 && added < further[s]; ++t) {
            // Slot 3 - s of the partner already holds the centre, and a link there would replace
            // it. For s = 0, three further partners go into slots 0, 1 and 2.
            if (t == 3 - s)
                continue;
            // Growing the vector moves the owning pointers but not the atoms, so centre and p stay
            // valid.
            atoms.emplace_back(makeAtom(SiAtom::Present));
            SiAtom::link(p, atoms.back().get(), t);
            ++added;
        }
    }

    QCOMPARE(centre->bondCount(), bonds);
    // Start values that no atom can reach show that both results are really written.
    unsigned nf = 99, f = 99;
    centre->classifyNeighbors(nf, f);
    QCOMPARE(nf, notFull);
    QCOMPARE(f, full);
    QCOMPARE(centre->secondNeighborCount(), second);
}

void TestSiAtom::secondNeighborClassification()
{
    // Owns the atoms until the test ends, so the plain pointers handed out by the lambda stay
    // valid.
    std::vector<std::unique_ptr<SiAtom>> keep;
    auto atom = [&keep](int state) {
        keep.emplace_back(makeAtom(state));
        return keep.back().get();
    };
    SiAtom *a = atom(SiAtom::Present);

    // A removed partner still leads to its own partners; its slot 0 is
    // empty and its slot 3 leads back to a.
    SiAtom *p = atom(SiAtom::Removed);
    SiAtom::link(a, p, 0);
    SiAtom::link(p, atom(SiAtom::Present), 1);   // one bond: not fully bonded
    SiAtom::link(p, atom(SiAtom::Fixed), 2);     // fixed: fully bonded

    SiAtom *r = atom(SiAtom::Present);
    SiAtom::link(a, r, 1);
    SiAtom::link(r, atom(SiAtom::Removed), 0);   // removed: skipped
    SiAtom *q = atom(SiAtom::Present);
    SiAtom::link(r, q, 3);
    for (unsigned t = 1; t < 4; ++t)
        SiAtom::link(q, atom(SiAtom::Present), t); // four bonds: fully bonded

    unsigned nf = 99, f = 99;
    a->classifySecondNeighbors(nf, f);
    // Counted are the single-bonded atom behind p, and as full the fixed atom and q. The ways back
    // to a, in slot 3 of p and slot 2 of r, must be left out, or nf would come out higher.
    QCOMPARE(nf, 1u);
    QCOMPARE(f, 2u);

    SiAtom lone(Vector3D(), nullptr, false);
    // nf and f still hold 1 and 2 here, so the zeros show that the call resets them even without
    // partners.
    lone.classifySecondNeighbors(nf, f);
    QCOMPARE(nf, 0u);
    QCOMPARE(f, 0u);
}

void TestSiAtom::cellAtomsAndInnerBonds()
{
    SiCell cell(Vector3D(2, 3, 4));
    QCOMPARE(cell.getOrigin().x, 2.0);
    QCOMPARE(cell.getOrigin().y, 3.0);
    QCOMPARE(cell.getOrigin().z, 4.0);
    for (int n = 0; n < SiCell::AtomCount; ++n) {
        const SiAtom *a = &cell.getAtoms()[n];
        QCOMPARE(cell.indexOf(a), n);
        QCOMPARE(a->getCell(), &cell);
        QCOMPARE(a->getState(), int(SiAtom::Present));
        QCOMPARE(a->getPosition().x, 2.0 + SiCell::Basis[n][0]);
        QCOMPARE(a->getPosition().y, 3.0 + SiCell::Basis[n][1]);
        QCOMPARE(a->getPosition().z, 4.0 + SiCell::Basis[n][2]);
    }
    // The positions above are compared with the table itself and would match a wrong table too;
    // these two values pin it down.
    QCOMPARE(SiCell::Basis[6][0], 0.75);
    QCOMPARE(SiCell::Basis[7][1], 0.75);
    // Seven inner bonds, each paired and a quarter diagonal long.
    QCOMPARE(checkBonds(cell), 14);
    QCOMPARE(cell.getAtom(0)->getBond(3), cell.getAtom(2));
    QCOMPARE(cell.getAtom(7)->getBond(0), cell.getAtom(5));
}

void TestSiAtom::linkNeighbor_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<Vector3D>("step");
    QTest::addColumn<int>("links");

    // The six directions carry 2 + 2 + 2 + 1 + 1 + 1 = 9 bonds. With the 7 inside a cell that
    // makes 16, as eight atoms with four half-bonds each require.
    QTest::newRow("(0,+1,0)") << int(SiCell::PlusJ) << Vector3D(0, 1, 0) << 2;
    QTest::newRow("(+1,0,0)") << int(SiCell::PlusI) << Vector3D(1, 0, 0) << 2;
    QTest::newRow("(0,0,+1)") << int(SiCell::PlusK) << Vector3D(0, 0, 1) << 2;
    QTest::newRow("(+1,+1,0)") << int(SiCell::PlusIJ) << Vector3D(1, 1, 0) << 1;
    QTest::newRow("(+1,0,+1)") << int(SiCell::PlusIK) << Vector3D(1, 0, 1) << 1;
    QTest::newRow("(0,+1,+1)") << int(SiCell::PlusJK) << Vector3D(0, 1, 1) << 1;
    // The neighbour lies where PlusJ would find two bonds, so zero links shows that the direction
    // number decides, not the geometry.
    QTest::newRow("unknown 6") << 6 << Vector3D(0, 1, 0) << 0;
    QTest::newRow("unknown -1") << -1 << Vector3D(0, 1, 0) << 0;
}

void TestSiAtom::linkNeighbor()
{
    QFETCH(int, direction);
    QFETCH(Vector3D, step);
    QFETCH(int, links);

    SiCell cell(Vector3D(1, 1, 1));
    SiCell neighbor(Vector3D(1 + step.x, 1 + step.y, 1 + step.z));
    // Only this one call links the pair; the neighbour's slots must be filled by it too.
    cell.linkNeighbor(&neighbor, direction);
    // The new bonds are diamond bonds, paired, and only into free slots.
    QCOMPARE(checkBonds(cell), 14 + links);
    QCOMPARE(checkBonds(neighbor), 14 + links);
}

void TestSiAtom::cellDestructionClearsNeighbors()
{
    std::unique_ptr<SiCell> lower(new SiCell(Vector3D(0, 0, 0)));
    SiCell upper(Vector3D(0, 0, 1));
    lower->linkNeighbor(&upper, SiCell::PlusK);
    QCOMPARE(upper.getAtom(1)->getBond(0), lower->getAtom(6));

    // A boundary atom in an empty slot of the lower cell.
    boost::shared_ptr<SiAtom> boundary = boost::make_shared<SiAtom>(Vector3D(), nullptr, true);
    // The slot must be free before the link, or the test would replace an inner bond.
    QVERIFY(!lower->getAtom(0)->getBond(0));
    SiAtom::link(lower->getAtom(0), boundary.get(), 0);
    QCOMPARE(boundary->getBond(3), lower->getAtom(0));

    // The lower cell dies first while both of its partners, a whole cell and a lone atom, are
    // still there to be inspected.
    lower.reset();
    QVERIFY(!boundary->getBond(3));
    QVERIFY(!upper.getAtom(1)->getBond(0));
    QVERIFY(!upper.getAtom(1)->getBond(1));
    QCOMPARE(checkBonds(upper), 14);
}

void TestSiAtom::rotateAndTranslate()
{
    // The start point shows the order of the turns: y first would leave (0, 1, 0) in place and x
    // would then give (0, 0, 1) instead.
    SiCell cell(Vector3D(0, 1, 0));
    // x first: (0, 1, 0) -> (0, 0, 1); then y: -> (1, 0, 0).
    cell.rotate(90, 90, 0);
    // Turning leaves tiny remainders instead of zeros. QCOMPARE measures doubles relative to their
    // size and would reject those, hence the absolute margin.
    QVERIFY(std::fabs(cell.getOrigin().x - 1.0) < 1e-6);
    QVERIFY(std::fabs(cell.getOrigin().y) < 1e-6);
    QVERIFY(std::fabs(cell.getOrigin().z) < 1e-6);
    // Atoms turn with the origin: bonds keep their length.
    QCOMPARE(checkBonds(cell), 14);

    SiCell exact(Vector3D(1, 2, 3));
    // Angles this small must count as no turn. A real turn by 1e-6 degrees would shift y by about
    // 5e-8, far more than QCOMPARE lets pass.
    exact.rotate(1e-6, -1e-6, 0);
    QCOMPARE(exact.getOrigin().x, 1.0);
    QCOMPARE(exact.getOrigin().y, 2.0);
    QCOMPARE(exact.getAtom(3)->getPosition().x, 1.75);

    SiCell turned(Vector3D(1, 0, 5));
    turned.rotate(0, 0, 45);
    // The turn is about the world origin, so it has to come before the move: (1, 0, 5) becomes (h,
    // h, 5) and then (10 + h, 20 + h, 35).
    turned.translate(Vector3D(10, 20, 30));
    const double h = std::sqrt(0.5);
    QVERIFY(std::fabs(turned.getOrigin().x - (10 + h)) < 1e-6);
    QVERIFY(std::fabs(turned.getOrigin().y - (20 + h)) < 1e-6);
    QCOMPARE(turned.getOrigin().z, 35.0);
    QCOMPARE(turned.getAtom(4)->getPosition().z, 35.5);
    QCOMPARE(checkBonds(turned), 14);
}

// Q_OBJECT in a .cpp file needs its generated code included after the class, which the line below
// does.
QTEST_GUILESS_MAIN(TestSiAtom)
#include "tst_siatom.moc"
