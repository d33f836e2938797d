/*
 * Tests two silicon wet etches that work on the atoms of a crystal lattice: one keeps or removes
 * an atom by counting neighbours, the other wears a fraction off it in each step until it is gone.
 * The rules for a single atom are checked on a Star, a hand-linked atom with its neighbourhood.
 * Whole runs use maskedWell and go through etch, which builds the lattice only when the volume has
 * none, so calling it again on the same volume continues the earlier etch. Cells and atoms are
 * then read back separately, because a run has to keep the two in agreement.
 */
#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/SiEtching/continuoswetetching.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/material.h"
#include "Util/threadsanitizer.h"

#include "debuglines.h"
#include "volumes.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QRunnable>
#include <QtTest>

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using Core::Operations::AtomicConfiguration;
using Core::Operations::AtomicStructureSimpleSiWetEtch;
using Core::Operations::ContinuosWetEtching;
using Core::Operations::SiWetEtchGeometry;
using Model::Automaton::SiAtom;
using Model::Automaton::SiLattice;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;
using Util::Vector3D;

namespace {

const int Oxide = Model::Materials::Material::ThermalOxideId;

// Silicon below z = 6, two oxide layers with a centred square opening, empty above.
boost::shared_ptr<TotalVolume> maskedWell(unsigned size, unsigned opening, Vector3D position = Vector3D())
{
    // With size 24 and opening 8 this gives lo = 8 and hi = 16, so x and y from 8 to 15 are open.
    // Size and opening must be both even or both odd for the opening to be centred.
    const unsigned lo = (size - opening) / 2, hi = lo + opening;
    return makeVolume(size, size, 10,
                      [=](unsigned x, unsigned y, unsigned z) {
                          // Material 1 is silicon throughout these tests.
                          if (z < 6)
                              return 1;
                          if (z < 8)
                              return x >= lo && x < hi && y >= lo && y < hi ? 0 : Oxide;
                          return 0;
                      },
                      position);
}

bool etch(const QString &kind, TotalVolume &volume, double depth)
{
    // An existing lattice is kept with its removed and worn atoms. Rebuilding it here would
    // discard the progress that the tests of continued etches depend on.
    if (!volume.getSiLattice())
        volume.rebuildSiLattice();
    // Any kind other than "bca" selects the continuous etch.
    if (kind == "bca") {
        AtomicStructureSimpleSiWetEtch algorithm(&volume, depth);
        return algorithm.runEtching();
    }
    ContinuosWetEtching algorithm(&volume, depth);
    return algorithm.runEtching();
}

std::vector<int> materials(TotalVolume &volume)
{
    // Keeps the order of the cell array, in which z runs fastest: the cell x, y, z is at (x *
    // sizeY + y) * sizeZ + z.
    std::vector<int> m;
    const Voxel *cells = volume.lockCells();
    for (unsigned i = 0; i < volume.getCellCount(); ++i)
        m.push_back(cells[i].material);
    volume.unlockCells();
    return m;
}

// Atom states and fractions in lattice order.
std::vector<std::pair<int, float>> atomStates(const SiLattice &lattice)
{
    std::vector<std::pair<int, float>> states;
    // Each lattice cell has eight atoms. The fractions are later compared exactly, so even a
    // rounding difference between two runs shows up.
    for (const auto *cell : lattice.getCells())
        for (int n = 0; n < 8; ++n)
            states.emplace_back(cell->getAtom(n)->getState(), cell->getAtom(n)->getFraction());
    return states;
}

// Every silicon cell counts exactly its present atoms in both arrays, and
// no present atom lies in a cell that is not silicon.
QString countMismatch(TotalVolume &volume)
{
    // Counts present atoms per voxel from the lattice side. Atoms with a negative voxel index
    // belong to no cell and are left out.
    std::map<int, int> present;
    for (const auto *cell : volume.getSiLattice()->getCells())
        for (int n = 0; n < 8; ++n) {
            const SiAtom *a = cell->getAtom(n);
            if (a->getState() == SiAtom::Present && a->getVoxelIndex() >= 0)
                ++present[a->getVoxelIndex()];
        }
    const Voxel *cells = volume.lockCells();
    const Voxel *next = volume.lockNextCells();
    // Stays empty when everything agrees. The loop ends through its condition at the first fault
    // instead of returning, so both arrays are unlocked on the way out.
    QString fault;
    for (unsigned i = 0; i < volume.getCellCount() && fault.isEmpty(); ++i) {
        const int p = present.count(int(i)) ? present[int(i)] : 0;
        // A silicon cell without a present atom is a fault too, even if its count says 0: it
        // should have been emptied with its last atom.
        if (cells[i].material == 1 && (cells[i].atomCount != p || next[i].atomCount != p || p == 0))
            fault = QString("silicon cell %1 counts %2/%3, holds %4").arg(i).arg(cells[i].atomCount)
                        .arg(next[i].atomCount).arg(p);
        else if (cells[i].material != 1 && p != 0)
            fault = QString("cell %1 of material %2 holds %3 present atoms").arg(i).arg(cells[i].material).arg(p);
        else if (next[i].material != cells[i].material)
            fault = QString("cell %1 differs between the arrays").arg(i);
    }
    volume.unlockNextCells();
    volume.unlockCells();
    return fault;
}

// A centre atom with up to four partners, each with up to three further
// partners. Kinds: 'p' present (with only the bond it is given), 'f' fixed,
// 'x' removed, '.' no atom.
struct Star
{
    std::unique_ptr<SiAtom> centre;
    // Bonds hold plain pointers to these atoms, so the Star must outlive their use. Holding them
    // by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<SiAtom>> others;

    // partners has one character per bond slot, seconds three per partner, so twelve in all. A
    // missing partner's three characters are skipped but must still be there to keep the later
    // ones in place.
    Star(const char *partners, const char *seconds)
        : centre(new SiAtom(Vector3D(), nullptr, false))
    {
        for (unsigned s = 0; s < 4; ++s) {
            SiAtom *p = add(partners[s]);
            if (!p)
                continue;
            // Linking through slot s of the centre takes slot 3 - s of the partner.
            SiAtom::link(centre.get(), p, s);
            unsigned used = 0;
            for (unsigned t = 0; t < 4; ++t) {
                // This slot of the partner already holds the centre. For s = 1 the slot t = 2 is
                // skipped, and seconds[3], [4] and [5] go to slots 0, 1 and 3.
                if (t == 3 - s)
                    continue;
                SiAtom *q = add(seconds[s * 3 + used++]);
                if (q)
                    SiAtom::link(p, q, t);
            }
        }
    }

    SiAtom *add(char kind)
    {
        if (kind == '.')
            return nullptr;
        others.emplace_back(new SiAtom(Vector3D(), nullptr, kind == 'f'));
        if (kind == 'x')
            others.back()->setState(SiAtom::Removed);
        return others.back().get();
    }
};

// A pool task whose start the sanitizer sees: the pool may hand it to a
// thread it made earlier (volumes are filled on the pool), under a mutex
// inside Qt.
class PoolTask : public QRunnable
{
public:
    explicit PoolTask(std::function<void()> work) : work(std::move(work))
    {
        // The tasks live on the test's stack, so the pool must not delete them after running.
        setAutoDelete(false);
        // Pairs with the acquire at the start of run; the release at the end of run pairs with the
        // one in join.
        Util::ThreadSanitizer::release(this);
    }
    void run() override
    {
        Util::ThreadSanitizer::acquire(this);
        work();
        Util::ThreadSanitizer::release(this);
    }
    // After the pool has finished it: the task's end is seen before the
    // caller's frame goes.
    void join() { Util::ThreadSanitizer::acquire(this); }

private:
    std::function<void()> work;
};

} // namespace

class TestSiWetEtching : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Turns the messages on for the whole class, since several tests count them, and drops
        // those nobody collected.
        enableDebugLines({"kelvane.process"});
        dropUncollectedDebugLines();
    }
    // Runs before each test, because some of them change the size of the global pool and would
    // otherwise pass it on to the next.
    void init() { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }

    void stepCount_data()
    {
        // A step is a quarter of the depth unit, rounded to the nearest: 0.124 * 4 = 0.496 gives 0
        // and 0.125 * 4 = 0.5 gives 1.
        QTest::addColumn<double>("depth");
        QTest::addColumn<qint64>("steps");
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("below an eighth") << 0.124 << qint64(0);
        QTest::newRow("an eighth rounds up") << 0.125 << qint64(1);
        QTest::newRow("ten") << 10.0 << qint64(40);
        QTest::newRow("negative") << -3.0 << qint64(0);
        // This count does not fit in 32 bits, so a narrower type along the way would show here.
        QTest::newRow("dialog maximum") << 1e9 << qint64(4000000000);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("infinite, clamped") << std::numeric_limits<double>::infinity() << (qint64(1) << 52);
    }
    void stepCount()
    {
        QFETCH(double, depth);
        QFETCH(qint64, steps);
        QCOMPARE(qint64(SiWetEtchGeometry::stepCount(depth)), steps);
    }

    void bondVectors()
    {
        // Each B vector is the negated A vector of the opposite slot; each set sums to zero.
        Vector3D sumA, sumB;
        for (unsigned s = 0; s < 4; ++s) {
            const Vector3D a = SiWetEtchGeometry::bondVector(0, s);
            // Slot s seen from one end of a bond is slot 3 - s seen from the other, the same rule
            // that linking atoms follows.
            const Vector3D b = SiWetEtchGeometry::bondVector(1, 3 - s);
            QVERIFY(std::abs(a.x + b.x) < 1e-12 && std::abs(a.y + b.y) < 1e-12 && std::abs(a.z + b.z) < 1e-12);
            // The bond length in the diamond lattice is √3/4 of the cell edge, about 0.433.
            QVERIFY(std::abs(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) - std::sqrt(3.0) / 4.0) < 1e-12);
            sumA = sumA + a;
            sumB = sumB + SiWetEtchGeometry::bondVector(1, s);
        }
        QVERIFY(std::abs(sumA.x) + std::abs(sumA.y) + std::abs(sumA.z) < 1e-12);
        QVERIFY(std::abs(sumB.x) + std::abs(sumB.y) + std::abs(sumB.z) < 1e-12);
    }

    void bcaRule_data()
    {
        // The rows pin the rule down: four bonds keep the atom whatever lies behind them, three
        // need at least 9 second neighbours, and fewer do not keep it.
        QTest::addColumn<QString>("partners");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("four present bonds") << "pppp" << "............" << true;
        QTest::newRow("three bonds, 9 second neighbours") << "ppp." << "ppppppppp..." << true;
        QTest::newRow("three bonds, 8 second neighbours") << "ppp." << "pppppppp...." << false;
        // The two present partners bring 3 + 3 second neighbours and the fixed one counts as 3
        // more without having any linked, which makes 9.
        QTest::newRow("a fixed partner adds 3") << "ppf." << "pppppp......" << true;
        // The first three partners bring 3 + 3 + 2 = 8. The three atoms behind the removed partner
        // would make 11, so the atom would be kept if they counted.
        QTest::newRow("removed partner adds nothing") << "pppx" << "pppppppp.ppp" << false;
        QTest::newRow("removed second neighbours do not count") << "ppp." << "ppppppppx..." << false;
        QTest::newRow("two bonds") << "pp.." << "pppppp......" << false;
        QTest::newRow("no bonds") << "...." << "............" << false;
    }
    void bcaRule()
    {
        QFETCH(QString, partners);
        QFETCH(QString, seconds);
        QFETCH(bool, keeps);
        Star star(partners.toLatin1().constData(), seconds.toLatin1().constData());
        QCOMPARE(AtomicStructureSimpleSiWetEtch::keeps(*star.centre), keeps);
    }

    void configurations_data()
    {
        // The counts are ns1, nb1, ns2, nb2. The first two describe the direct partners and select
        // a group of rows; the last two describe the second neighbours and select the row within
        // it.
        QTest::addColumn<QList<unsigned>>("counts");
        QTest::addColumn<int>("configuration");
        QTest::addColumn<double>("rate");
        QTest::newRow("0") << QList<unsigned>{0, 3, 4, 7} << 0 << 0.00867;
        QTest::newRow("7") << QList<unsigned>{1, 2, 3, 6} << 7 << 4.115;
        QTest::newRow("11") << QList<unsigned>{1, 2, 4, 3} << 11 << 6.449;
        QTest::newRow("17") << QList<unsigned>{2, 1, 1, 5} << 17 << 4.847;
        QTest::newRow("23") << QList<unsigned>{0, 2, 5, 2} << 23 << 7.0;
        QTest::newRow("26") << QList<unsigned>{1, 1, 3, 4} << 26 << 5.49;
        QTest::newRow("32") << QList<unsigned>{0, 1, 6, 1} << 32 << 4.115;
        // Unlisted: floating atoms go at once, others take their nearest row.
        QTest::newRow("no partner left") << QList<unsigned>{0, 0, 0, 0} << 33 << 10.0;
        QTest::newRow("one loose partner") << QList<unsigned>{1, 0, 3, 3} << 33 << 10.0;
        QTest::newRow("one bonded partner, unlisted") << QList<unsigned>{0, 1, 0, 0} << 33 << 10.0;
        // Differs from the listed (1, 2, 3, 6) only in the last count and so takes that row's
        // rate, 4.115, although the configuration itself is reported as 33.
        QTest::newRow("nearest in group (1, 2)") << QList<unsigned>{1, 2, 3, 7} << 33 << 4.115;
        QTest::newRow("nearest in group (0, 3)") << QList<unsigned>{0, 3, 6, 6} << 33 << 0.00867;
        QTest::newRow("nearest in group (0, 2)") << QList<unsigned>{0, 2, 5, 1} << 33 << 7.0;
        QTest::newRow("group not listed") << QList<unsigned>{3, 0, 6, 0} << 33 << 5.223;
    }
    void configurations()
    {
        QFETCH(QList<unsigned>, counts);
        QFETCH(int, configuration);
        QFETCH(double, rate);
        // The volume is only there because the algorithm's constructor needs one; no etch runs on
        // it.
        auto volume = makeSubstrate(2, 2, 2, 1);
        ContinuosWetEtching algorithm(volume.get(), 1.0);
        DebugLines log;
        QCOMPARE(int(algorithm.getAtomicConfiguration(counts[0], counts[1], counts[2], counts[3])), configuration);
        // Counted before rateOf is called, so that only the lookup above contributes to the
        // number.
        QCOMPARE(log.count("Unexpected configuration found (ns1, nb1, ns2, nb2): ("), configuration == 33 ? 1 : 0);
        QCOMPARE(algorithm.rateOf(counts[0], counts[1], counts[2], counts[3]), rate);
        QVERIFY(algorithm.getRate(Core::Operations::UnknownConfiguration) >= 10.0);
    }

    // One atom held in its configuration, evaluated step after step.
    void wear_data()
    {
        QTest::addColumn<QString>("partners");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<int>("removedAt");    // 0: never
        QTest::addColumn<double>("afterOne");
        // One step wears off a tenth of the rate, 0.000867 here. 1 / 0.000867 is about 1153.4, so
        // the atom goes in step 1154.
        QTest::newRow("configuration 0, rate 0.00867") << "fffx" << "pppfffffff.p" << 1154 << 1.0 - 0.000867;
        // Each step takes 0.4115, leaving 0.5885, then 0.177, and the third step uses up the rest.
        // The single 'p' behind the removed partner is needed to reach ns2 = 3, so here, unlike in
        // the neighbour-count rule, atoms behind a removed partner do count.
        QTest::newRow("configuration 7, rate 4.115") << "pffx" << "pp.ffffffp.." << 3 << 0.5885;
        QTest::newRow("floating atom") << "...." << "............" << 1 << 0.0;
        // With four partners the atom does not wear, and the loop runs through its 2000 steps with
        // removed still 0.
        QTest::newRow("four present partners") << "pppp" << "............" << 0 << 1.0;
    }
    void wear()
    {
        QFETCH(QString, partners);
        QFETCH(QString, seconds);
        QFETCH(int, removedAt);
        QFETCH(double, afterOne);
        Star star(partners.toLatin1().constData(), seconds.toLatin1().constData());
        auto volume = makeSubstrate(2, 2, 2, 1);
        ContinuosWetEtching algorithm(volume.get(), 1.0);
        DebugLines log;
        int removed = 0;
        // The neighbours are not touched between steps, so the configuration and with it the wear
        // per step stay the same.
        for (int step = 1; step <= 2000 && !removed; ++step) {
            if (algorithm.judge(star.centre.get()) == ContinuosWetEtching::Remove)
                removed = step;
            if (step == 1)
                QVERIFY2(std::abs(star.centre->getFraction() - afterOne) < 1e-4,
                         qPrintable(QString::number(star.centre->getFraction())));
        }
        QCOMPARE(removed, removedAt);
        // The floating atom is the one row whose counts are not listed, and it goes in its first
        // step, hence a single message.
        QCOMPARE(log.count("Unexpected configuration"), partners == "...." ? 1 : 0);
    }

    void unlistedConfigurationLogsEachEvaluation()
    {
        // Three loose present partners and nothing behind them: (3, 0, 0, 0).
        Star star("ppp.", "............");
        auto volume = makeSubstrate(2, 2, 2, 1);
        ContinuosWetEtching algorithm(volume.get(), 1.0);
        DebugLines log;
        int steps = 0;
        while (algorithm.judge(star.centre.get()) != ContinuosWetEtching::Remove)
            ++steps;
        // The call that ends the loop is not counted in steps but logs as well, hence the + 1. The
        // spaces inside the brackets come from qDebug.
        QCOMPARE(log.count("Unexpected configuration found (ns1, nb1, ns2, nb2): ( 3 , 0 , 0 , 0 )"), steps + 1);
    }

    void etchThroughMask_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bca") << "bca";
        QTest::newRow("cca") << "cca";
    }
    void etchThroughMask()
    {
        QFETCH(QString, kind);
        auto volume = maskedWell(24, 8);
        const auto before = materials(*volume);
        DebugLines log;
        // The continuous etch wears the (100) floor more slowly.
        QVERIFY(etch(kind, *volume, kind == "bca" ? 3.0 : 6.0));
        QCOMPARE(log.count("Negative atom count"), 0);
        const auto after = materials(*volume);
        QVERIFY2(countMismatch(*volume).isEmpty(), qPrintable(countMismatch(*volume)));
        int etched = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (before[i] != 1)
                QCOMPARE(after[i], before[i]);    // only silicon is attacked
            else if (after[i] == 0)
                ++etched;
        }
        QVERIFY(etched > 0);
        // The top silicon cell under the middle of the opening is gone; the
        // one under the middle of the oxide stays.
        QCOMPARE(after[(12 * 24 + 12) * 10 + 5], 0);
        QCOMPARE(after[(2 * 24 + 2) * 10 + 5], 1);

        // Boundary atoms are fixed, cell-less, voxel-less and linked once.
        const auto &boundary = volume->getSiLattice()->getBoundaryAtoms();
        QVERIFY(!boundary.empty());
        for (const auto &b : boundary) {
            QCOMPARE(b->getState(), int(SiAtom::Fixed));
            QVERIFY(!b->getCell());
            // Without a voxel index these atoms stay out of the per-cell counts that countMismatch
            // compares.
            QCOMPARE(b->getVoxelIndex(), -1);
            int linked = 0;
            for (unsigned s = 0; s < 4; ++s)
                if (SiAtom *p = b->getBond(s)) {
                    ++linked;
                    // The bond must lead back as well: the partner holds this atom in the opposite
                    // slot.
                    QCOMPARE(p->getBond(3 - s), b.get());
                }
            QCOMPARE(linked, 1);
        }
        if (kind == "cca") {
            // Fully bonded atoms never wear.
            for (const auto *cell : volume->getSiLattice()->getCells())
                for (int n = 0; n < 8; ++n) {
                    const SiAtom *a = cell->getAtom(n);
                    unsigned ns1 = 0, nb1 = 0;
                    a->classifyNeighbors(ns1, nb1);
                    // Exactly 1.0f is expected, since an atom with four partners must not have
                    // lost even a rounding error.
                    if (a->getState() == SiAtom::Present && ns1 + nb1 == 4)
                        QCOMPARE(a->getFraction(), 1.0f);
                }
        }

        // A second run replaces the boundary atoms of the first.
        const boost::weak_ptr<SiAtom> first = boundary.front();
        // Depth 0 takes no step, so the boundary atoms must be renewed in the preparation of a run
        // and not by the etching itself.
        QVERIFY(etch(kind, *volume, 0.0));
        QVERIFY(first.expired());
        QVERIFY(!volume->getSiLattice()->getBoundaryAtoms().empty());
    }

    void sameResultForEveryPoolSize_data() { etchThroughMask_data(); }
    void sameResultForEveryPoolSize()
    {
        QFETCH(QString, kind);
        std::vector<int> reference;
        std::vector<std::pair<int, float>> referenceAtoms;
        for (int threads : {1, 3, 8, 13}) {
            // Set before the volume is made, since volumes are filled on the pool too.
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            auto volume = maskedWell(26, 10);
            QVERIFY(etch(kind, *volume, 2.5));
            // The run with one thread comes first and becomes the reference for the others, which
            // must match it down to the exact fractions.
            if (reference.empty()) {
                reference = materials(*volume);
                referenceAtoms = atomStates(*volume->getSiLattice());
                continue;
            }
            QVERIFY2(materials(*volume) == reference, qPrintable(QString("%1 threads").arg(threads)));
            QVERIFY2(atomStates(*volume->getSiLattice()) == referenceAtoms,
                     qPrintable(QString("%1 threads").arg(threads)));
        }
    }

    // Continuing an etch: two halves give one whole, and depth 0 changes nothing.
    void continuing_data() { etchThroughMask_data(); }
    void continuing()
    {
        QFETCH(QString, kind);
        auto whole = maskedWell(24, 8);
        // Depth 3.0 is 12 steps and each 1.5 is 6, so nothing is lost to rounding. Halves that are
        // not multiples of 0.25 could give a different total.
        QVERIFY(etch(kind, *whole, 3.0));
        auto halves = maskedWell(24, 8);
        QVERIFY(etch(kind, *halves, 1.5));
        QVERIFY(etch(kind, *halves, 1.5));
        QVERIFY(materials(*halves) == materials(*whole));
        // Equal materials are not enough here: partly worn atoms must carry their fractions over
        // into the second run.
        QVERIFY(atomStates(*halves->getSiLattice()) == atomStates(*whole->getSiLattice()));

        const auto cells = materials(*whole);
        const auto atoms = atomStates(*whole->getSiLattice());
        QVERIFY(etch(kind, *whole, 0.0));
        QVERIFY(materials(*whole) == cells);
        QVERIFY(atomStates(*whole->getSiLattice()) == atoms);
        QVERIFY2(countMismatch(*whole).isEmpty(), qPrintable(countMismatch(*whole)));
    }

    // A silicon cell that turns silicon again behind an etched lattice gets its atoms back.
    void refilledCellIsRevived()
    {
        auto volume = maskedWell(24, 8);
        QVERIFY(etch("bca", *volume, 2.0));
        const unsigned top = (12 * 24 + 12) * 10 + 5;
        Voxel *cells = volume->lockCells();
        Voxel *next = volume->lockNextCells();
        QCOMPARE(cells[top].material, 0);
        // Both arrays are changed, because a cell that differs between them counts as a fault in
        // countMismatch.
        cells[top].material = next[top].material = 1;
        volume->unlockNextCells();
        volume->unlockCells();
        // Without any steps, only the preparation of the run can bring the atoms back, and no
        // etching can take them away again before the check.
        QVERIFY(etch("bca", *volume, 0.0));
        QVERIFY2(countMismatch(*volume).isEmpty(), qPrintable(countMismatch(*volume)));
        cells = volume->lockCells();
        const int count = cells[top].atomCount;
        volume->unlockCells();
        QVERIFY(count > 0);
    }

    void positionIndependence_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("movedAfterBuild");
        QTest::newRow("bca placed away") << "bca" << false;
        QTest::newRow("bca moved after its lattice was built") << "bca" << true;
        QTest::newRow("cca placed away") << "cca" << false;
        QTest::newRow("cca moved after its lattice was built") << "cca" << true;
    }
    void positionIndependence()
    {
        QFETCH(QString, kind);
        QFETCH(bool, movedAfterBuild);
        auto atOrigin = maskedWell(24, 8);
        QVERIFY(etch(kind, *atOrigin, 2.0));
        boost::shared_ptr<TotalVolume> away;
        if (movedAfterBuild) {
            away = maskedWell(24, 8);
            QVERIFY(etch(kind, *away, 1.0));
            // The shift has a fractional, a negative and a whole part, so code that finds an
            // atom's cell without regard to the volume's position would go wrong.
            away->translate(Vector3D(37.5, -12.0, 4.0));
            QVERIFY(etch(kind, *away, 1.0));
        } else {
            away = maskedWell(24, 8, Vector3D(37.5, -12.0, 4.0));
            QVERIFY(etch(kind, *away, 2.0));
        }
        // Two runs of depth 1.0 make the same 8 steps as one of 2.0, so the moved volume can be
        // compared with the unmoved one.
        QVERIFY(materials(*away) == materials(*atOrigin));
        QVERIFY2(countMismatch(*away).isEmpty(), qPrintable(countMismatch(*away)));
    }

    // Once a step changes nothing the run is over, whatever depth is left.
    void hugeDepthStopsWhenNothingChanges_data()
    {
        QTest::addColumn<QString>("kind");
        // A depth that is known to be large enough gives the expected end state: 400 steps for
        // "bca" and 20000 for "cca", whose slowest listed rate needs over a thousand steps for one
        // atom.
        QTest::addColumn<double>("enough");
        QTest::newRow("bca") << "bca" << 100.0;
        QTest::newRow("cca") << "cca" << 5000.0;
    }
    void hugeDepthStopsWhenNothingChanges()
    {
        QFETCH(QString, kind);
        QFETCH(double, enough);
        auto huge = maskedWell(12, 4);
        QElapsedTimer clock;
        clock.start();
        // This depth stands for 4000000000 steps, so the run can only end in reasonable time by
        // stopping early.
        QVERIFY(etch(kind, *huge, 1e9));
        auto deep = maskedWell(12, 4);
        QVERIFY(etch(kind, *deep, enough));
        QVERIFY(materials(*huge) == materials(*deep));
    }

    // A caller that is itself a pool task finishes even when no other pool thread is free.
    void runsInsideAPoolTask()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        // One thread goes to the holder and the other to the etch itself, so work that the etch
        // hands to the pool finds no free thread. An etch that just waited for it would hang.
        pool->setMaxThreadCount(2);
        QSemaphore hold, started;
        PoolTask holder([&]() {
            started.release();
            hold.acquire();
        });
        pool->start(&holder);
        // Waits until the holder really occupies its thread; otherwise the etch could start first
        // and have a free one.
        started.acquire();
        auto volume = maskedWell(24, 8);
        // Built here so that the etch finds a lattice and the task measures the etching alone.
        volume->rebuildSiLattice();
        // Standard atomics and a mutex carry the hand-over, which the sanitizer cannot see inside Qt.
        std::mutex handOver;
        // -1 means still running, 0 that the etch reported failure and 1 that it succeeded.
        std::atomic<int> outcome(-1);
        { std::lock_guard<std::mutex> publish(handOver); }
        PoolTask etcher([&]() {
            { std::lock_guard<std::mutex> receive(handOver); }
            const bool ran = etch("cca", *volume, 1.0);
            std::lock_guard<std::mutex> done(handOver);
            outcome = ran ? 1 : 0;
        });
        pool->start(&etcher);
        QElapsedTimer clock;
        clock.start();
        // Polls with a limit of 30 seconds, so a hanging etch fails the test instead of blocking
        // it for good.
        while (outcome.load() < 0 && clock.elapsed() < 30000)
            QThread::msleep(5);
        // Must be read before the holder is released: that frees a thread, and a stuck etch could
        // then finish and look successful.
        const bool finished = outcome.load() >= 0;
        hold.release();
        // Both tasks use objects on this stack frame, so they have to end before any check can
        // return from the function.
        pool->waitForDone();
        holder.join();
        etcher.join();
        std::lock_guard<std::mutex> receive(handOver);
        QVERIFY(finished);
        QCOMPARE(outcome.load(), 1);
    }

    void noLatticeRunsNothing()
    {
        auto volume = maskedWell(12, 4);
        const auto before = materials(*volume);
        // Called directly, because etch would build the missing lattice first. The run must refuse
        // and leave the cells as they were.
        AtomicStructureSimpleSiWetEtch algorithm(volume.get(), 2.0);
        QVERIFY(!algorithm.runEtching());
        QVERIFY(materials(*volume) == before);
    }
};

QTEST_MAIN(TestSiWetEtching)
#include "tst_siwetetching.moc"
