/*
 * Checks silicon oxidation at three levels: the Deal-Grove formula, the automaton that turns cells
 * into oxide, and the operation that wraps it for the user. DealGrove::compute() turns hours,
 * kelvin and atmospheres into a thickness in microns and in cell units; oxidateFor() grows an
 * oxide for such conditions, while oxidateTo() is given the thickness directly. Expected cells are
 * worked out by hand on flat silicon, and other volumes cover blocking materials, huge values and
 * different pool sizes. Conditions that give no usable thickness must be refused with the volume
 * left as it was.
 */
#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Core/Operations/SiOxidation/simplesioxidationoperation.h"
#include "Core/operationcontext.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "markcounting.h"
#include "poolsizes.h"
#include "probeoperations.h"
#include "testwindow.h"
#include "unrecordedstepcase.h"
#include "Core/undoredostack.h"

#include <QtTest>

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <random>

using namespace Core::Operations;

namespace {
const int Si = Model::Materials::Material::SiliconId;
const int Oxide = Model::Materials::Material::ThermalOxideId;
const int Al = 4;

// 10 × 10 × 30 unit cells, Si below z = 10.
VolumePtr flatSilicon()
{
    return makeCellVolume(10, 10, 30, [](int, int, int z) { return z < 10 ? Si : 0; });
}

// The layers z from..to hold oxide, everything else is as before.
void expectOxideLayers(const VolumePtr &v, int from, int to)
{
    // The loops repeat the size used in flatSilicon(), so the two have to change together. QFAIL
    // returns from this helper alone and not from the calling test, which is why callers use it as
    // their last step.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 30; ++z) {
                // The oxide range is tested first because it overrides both sides of the surface:
                // for 7 to 14, the layers 7 to 9 were silicon and 10 to 14 were empty.
                const int expected = z >= from && z <= to ? Oxide : (z < 10 ? Si : 0);
                if (materialAt(v, x, y, z) != expected)
                    QFAIL(qPrintable(QString("cell %1, %2, %3: %4").arg(x).arg(y).arg(z).arg(materialAt(v, x, y, z))));
            }
}
} // namespace

class TestSimpleSiOxidation : public QObject
{
    Q_OBJECT

private slots:
    // The zero-hour row can be checked without a calculator: x solves x² + A·x = B·(τ + t), and
    // with t = 0 the right side is 0.025·A + 0.000625. As 0.025² = 0.000625, x = 0.025 fits
    // whatever A and B are.
    void dealGroveByHand_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("kelvin");
        QTest::addColumn<double>("atm");
        QTest::addColumn<double>("conversion");
        // This is the quotient B/A. B has no column of its own, since it is the product of this
        // one and the next.
        QTest::addColumn<double>("ba");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("tau");
        // For the first row B = 0.08035 · 0.13079 ≈ 0.01051, so 4B(τ + t) ≈ 0.04204 · 2.3706 ≈
        // 0.09966. Adding A² ≈ 0.01711 gives a root of about 0.34171, and (0.34171 − 0.13079) / 2
        // ≈ 0.1055.
        QTest::addColumn<double>("microns");
        // Worked out from the formula: r = 1000 / T, B = p · 0.999264839884312 ·
        // 1297.907373 · e^(−14.92366568 r), B/A = 7973245.767 · e^(−23.43965534 r),
        // τ = (0.025 A + 0.000625) / B, x = (√(A² + 4B(τ + t)) − A) / 2.
        QTest::newRow("2 h, 1273 K, 1 atm") << 2.0 << 1273.0 << 1.0 << 100.0 << 0.0803531318590740 << 0.130794500290368
                                             << 0.370595242432045 << 0.105456951706448;
        // Pressure is a factor of B but not of B/A, so half the pressure also halves A. A pressure
        // applied to the wrong term shows up in this row.
        QTest::newRow("1 h, 1373 K, 0.5 atm") << 1.0 << 1373.0 << 0.5 << 1.0 << 0.307201425641809 << 0.0401751153846208
                                               << 0.132020525717323 << 0.0998071485300125;
        // No time: the initial oxide that τ stands for.
        QTest::newRow("0 h") << 0.0 << 1273.0 << 1.0 << 100.0 << 0.0803531318590740 << 0.130794500290368
                             << 0.370595242432045 << 0.025;
    }

    void dealGroveByHand()
    {
        QFETCH(double, hours);
        QFETCH(double, kelvin);
        QFETCH(double, atm);
        QFETCH(double, conversion);
        QFETCH(double, ba);
        QFETCH(double, a);
        QFETCH(double, tau);
        QFETCH(double, microns);
        const DealGrove g = DealGrove::compute(hours, kelvin, atm, conversion);
        // The errors are relative, as the values differ in size; none of the expected values is
        // zero, so the divisions are defined.
        QVERIFY(std::fabs(g.ba / ba - 1.0) < 1e-12);
        QVERIFY(std::fabs(g.a / a - 1.0) < 1e-12);
        QVERIFY(std::fabs(g.tau / tau - 1.0) < 1e-12);
        QVERIFY(std::fabs(g.microns / microns - 1.0) < 1e-12);
        // Microns times conversion gives cell units: 0.10546 µm at 100 units per micron is about
        // 10.546.
        QVERIFY(std::fabs(g.cellUnits / (microns * conversion) - 1.0) < 1e-12);
    }

    void dealGroveOfInvalidConditionsIsNotPositive_data()
    {
        QTest::addColumn<double>("kelvin");
        QTest::addColumn<double>("atm");
        // In the formula above, 0 K makes r infinite, so B and B/A both become 0 and A = 0 / 0 is
        // not a number. 0 atm makes B and A zero, and τ then divides by zero.
        QTest::newRow("0 K") << 0.0 << 1.0;
        QTest::newRow("0 atm") << 1273.0 << 0.0;
    }

    void dealGroveOfInvalidConditionsIsNotPositive()
    {
        QFETCH(double, kelvin);
        QFETCH(double, atm);
        const DealGrove g = DealGrove::compute(2.0, kelvin, atm, 100.0);
        // Written as a negation so that NaN, infinity, zero and negative results all pass; which
        // of them comes out is left open.
        QVERIFY(!(std::isfinite(g.cellUnits) && g.cellUnits > 0.0));
        auto v = flatSilicon();
        const QByteArray before = cellBytes(v);
        SimpleSiOxidation oxidation(v.get(), 100.0);
        // The same conditions given to the automaton must return false before a single cell is
        // written.
        QVERIFY(!oxidation.oxidateFor(2.0, kelvin, atm));
        QCOMPARE(cellBytes(v), before);
    }

    // The source layer is z = 9, the top of the silicon. For X = 10 the oxide takes z = 8 and 7
    // below it and z = 10 to 14 above it, which gives the range 7 to 14.
    void flatSurface_data()
    {
        QTest::addColumn<bool>("forTime");
        QTest::addColumn<double>("conversion");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // X = 10: the source layer, two Si layers (below 3) and five empty ones (below 6).
        QTest::newRow("thickness 10, conversion 100") << false << 100.0 << 7 << 14;
        // Same layers as with conversion 100: oxidateTo() takes cell units, so the conversion must
        // not change its result.
        QTest::newRow("thickness 10, conversion 1") << false << 1.0 << 7 << 14;
        // X = 10.5457: (0.3 X)² ≈ 10.009 > 9 takes a third Si layer.
        QTest::newRow("2 h at 1273 K and 1 atm") << true << 100.0 << 6 << 14;
    }

    void flatSurface()
    {
        QFETCH(bool, forTime);
        QFETCH(double, conversion);
        QFETCH(int, from);
        QFETCH(int, to);
        auto v = flatSilicon();
        SimpleSiOxidation oxidation(v.get(), conversion);
        // The timed run uses the conditions of the first dealGroveByHand() row, whose 0.105457 µm
        // become X = 10.5457 at conversion 100.
        QVERIFY(forTime ? oxidation.oxidateFor(2.0, 1273.0, 1.0) : oxidation.oxidateTo(10.0));
        // An upper bound only, so a run that stops earlier passes as well.
        QCOMPARE(oxidation.getIterationsRun() <= (forTime ? 18 : 17), true);
        expectOxideLayers(v, from, to);
    }

    void thinOxideChangesNothing()
    {
        auto v = flatSilicon();
        const QByteArray before = cellBytes(v);
        SimpleSiOxidation oxidation(v.get(), 1.0);
        // A thickness too small to convert a cell is still a successful run, whereas NaN is
        // refused; neither may touch the volume.
        QVERIFY(oxidation.oxidateTo(1.0));
        QVERIFY(!oxidation.oxidateTo(std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(cellBytes(v), before);
    }

    void hugeThicknessStopsOnceNothingGrows()
    {
        // 1000 h at 2000 K and 10⁹ cell units per micron: about 2.7e10 cell
        // units, more iterations than an int holds; the fronts empty long before.
        auto v = makeCellVolume(6, 6, 10, [](int, int, int z) { return z < 4 ? Si : 0; });
        SimpleSiOxidation oxidation(v.get(), 1e9);
        QVERIFY(oxidation.oxidateFor(1000.0, 2000.0, 1.0));
        // Makes sure the thickness really is beyond the int range, whose limit is about 2.1e9;
        // otherwise the low iteration count would show nothing.
        QVERIFY(oxidation.getThickness() > 2e10);
        QVERIFY(oxidation.getIterationsRun() < 40);
        // All 360 cells end as oxide, the 144 of silicon as well as the 216 that were empty.
        QCOMPARE(countMaterial(v, Oxide), 6 * 6 * 10);
    }

    void otherMaterialsBlock()
    {
        // Two cells of Al over the whole Si: no source, nothing changes.
        auto covered = makeCellVolume(10, 10, 30, [](int, int, int z) { return z < 10 ? Si : (z < 12 ? Al : 0); });
        const QByteArray before = materialBytes(covered);
        SimpleSiOxidation oxidation(covered.get(), 1.0);
        // Having no silicon surface to start from is no error: the run returns true.
        QVERIFY(oxidation.oxidateTo(10.0));
        QCOMPARE(materialBytes(covered), before);
        // An Al wall at x = 3 on bare Si: it neither grows nor converts, and
        // the oxide does not pass through it.
        auto wall = makeCellVolume(10, 4, 20, [](int x, int, int z) { return z < 5 ? Si : (x == 3 && z < 15 ? Al : 0); });
        SimpleSiOxidation second(wall.get(), 1.0);
        QVERIFY(second.oxidateTo(4.0));
        // The wall is ten cells high (z = 5 to 14) and four deep, hence 40. The two cells checked
        // next lie on either side of it, directly on the silicon, so the oxide grows right up to
        // the wall on both sides.
        QCOMPARE(countMaterial(wall, Al), 10 * 4);
        QCOMPARE(materialAt(wall, 2, 1, 5), Oxide);
        QCOMPARE(materialAt(wall, 4, 1, 5), Oxide);
    }

    void sameResultForAnyPoolSize()
    {
        auto make = [] {
            // Every ninth column in x, from x = 4 on, has Al as its top cell, so open and blocked
            // surfaces alternate over an uneven height.
            return randomHeightVolume(53, 11, 26, 9u, 4, 12, [](int x, int, int z, int h) {
                return z < h ? (x % 9 == 4 && z + 1 == h ? Al : Si) : 0;
            });
        };
        // Every next voxel written in a compute wave is one the step marked.
        MarkCounting counting;
        checkSameForPoolSizes(make, [](Model::Automaton::TotalVolume *v) {
            SimpleSiOxidation oxidation(v, 1.0);
            // A write to an unmarked voxel makes the run count as failed, even when the cells
            // agree for all pool sizes.
            return oxidation.oxidateTo(5.5) && oxidation.getUnmarkedWrites() == 0;
        });
    }

    void operation_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("forTime");
        // Used by the timed rows alone; the 0.0 in the thickness rows is a filler.
        QTest::addColumn<double>("temperature");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("changed");
        const QStringList finished{"Simple Si Oxidation: Cell volume selected.",
                                   "Simple Si Oxidation: This step cannot be undone; the undo history was cleared.",
                                   "Simple Si Oxidation: Operation finished."};
        QTest::newRow("thickness") << true << false << 0.0 << finished << true;
        QTest::newRow("the document's only volume") << false << false << 0.0 << finished << true;
        QTest::newRow("time") << true << true << 1273.0 << finished << true;
        QTest::newRow("time at 0 K")
            << true << true << 0.0
            << QStringList{"Simple Si Oxidation: Cell volume selected.",
                           "Simple Si Oxidation: The oxide thickness for these values is not a finite positive "
                           "number; nothing was oxidised.",
                           "Simple Si Oxidation: Operation canceled."}
            << false;
    }

    void operation()
    {
        QFETCH(bool, selected);
        QFETCH(bool, forTime);
        QFETCH(double, temperature);
        QFETCH(QStringList, lines);
        QFETCH(bool, changed);
        // Outlives the window, whose undo stack holds the probe that writes to it.
        QStringList calls;
        TestWindow window;
        auto v = flatSilicon();
        // Set up before the step starts and asked once it has ended, so that check() can judge
        // what the step did.
        const UnrecordedStepCase earlier(window, v, selected, &calls);
        auto op = boost::make_shared<SimpleSiOxidationOperation>(&window.context);
        // The operation is driven by hand: proceed() comes first, then the values are set, and
        // end() does the run and writes the remaining log lines.
        op->proceed();
        op->setMicronConversion(100.0);
        if (forTime) {
            op->setOxidationTime(2.0);
            op->setOxidationPressure(1.0);
            op->setOxidationTemperature(temperature);
        } else {
            op->setOxideThickness(10.0);
        }
        op->end();
        QCOMPARE(window.log, lines);
        earlier.check(changed);
        // Timed runs are checked for a change only, since their thicker oxide starts at z = 6;
        // flatSurface() covers those layers.
        if (changed && !forTime)
            expectOxideLayers(v, 7, 14);
    }
};

// A QCoreApplication is enough here; a test that creates widgets would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestSimpleSiOxidation)
#include "tst_simplesioxidation.moc"
