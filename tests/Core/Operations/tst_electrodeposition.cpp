/*
 * Deposits Ni on small volumes whose result can be worked out by hand and checks the cells one by
 * one or by count. Each test builds a volume from a function of the cell's coordinates, runs the
 * deposition on it in place and reads the materials back. The expected cells follow from one rule:
 * the steps taken along each axis are summed, and the root of the sum of their squares must not
 * exceed the thickness.
 */
#include "Core/Operations/electrodeposition.h"

#include "Model/Materials/material.h"
#include "cellvolumes.h"
#include "poolsizes.h"

#include <QtTest>

using namespace Core::Operations;

namespace {
// The ids must differ from each other and from 0, which the volumes here use for an empty cell.
const int Si = Model::Materials::Material::SiliconId;
const int Cu = 5;
const int Ni = 7;
} // namespace

class TestElectrodeposition : public QObject
{
    Q_OBJECT

private slots:
    void growsOnlyFromTheConductor()
    {
        // Si below z = 4, Cu at z = 4 for x < 3: the bare Si grows nothing.
        auto v = makeCellVolume(8, 3, 10, [](int x, int, int z) { return z < 4 ? Si : (z == 4 && x < 3 ? Cu : 0); });
        Electrodeposition plating(v.get(), Ni, Cu, 2.0f);
        QVERIFY(plating.runDeposition());
        // For each y, 6 cells lie above the Cu (x 0–2, z 5–6) and 3 beside it: (3, 4), (4, 4) and
        // (3, 5). That is 9, times 3 rows.
        QCOMPARE(countMaterial(v, Ni), 27);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                QCOMPARE(materialAt(v, x, y, 5), Ni);
                QCOMPARE(materialAt(v, x, y, 6), Ni);
                QCOMPARE(materialAt(v, x, y, 7), 0);
            }
            QCOMPARE(materialAt(v, 3, y, 4), Ni);
            QCOMPARE(materialAt(v, 4, y, 4), Ni);
            QCOMPARE(materialAt(v, 3, y, 5), Ni);
            QCOMPARE(materialAt(v, 5, y, 4), 0);
            // Two steps in x and one in z from the Cu at x = 2 give a distance of about 2.24, just
            // over the thickness of 2.
            QCOMPARE(materialAt(v, 4, y, 5), 0);
        }
        QCOMPARE(countMaterial(v, Cu), 9);
    }

    // A wall of Si beside one Cu cell: the way to the foot of the far side
    // goes up and down again, and each crossing counts.
    void aBlockingSolidIsGrownAround_data()
    {
        QTest::addColumn<float>("thickness");
        QTest::addColumn<bool>("foot");
        QTest::newRow("4: (2, 0, 4) is too long") << 4.0f << false;
        QTest::newRow("5 reaches the foot") << 5.0f << true;
    }
    void aBlockingSolidIsGrownAround()
    {
        QFETCH(float, thickness);
        QFETCH(bool, foot);
        // The wall at x = 1 is two cells high, so growth has to pass over it at z = 2 to get to x
        // = 2.
        auto v = makeCellVolume(3, 1, 3, [](int x, int, int z) { return x == 0 && z == 0 ? Cu : (x == 1 && z < 2 ? Si : 0); });
        Electrodeposition plating(v.get(), Ni, Cu, thickness);
        QVERIFY(plating.runDeposition());
        QCOMPARE(materialAt(v, 0, 0, 2), Ni);
        QCOMPARE(materialAt(v, 2, 0, 2), Ni);
        QCOMPARE(materialAt(v, 2, 0, 1), Ni);
        const Model::Automaton::Voxel side = voxelAt(v, 2, 0, 1);
        QCOMPARE(side.distanceX, 2.0f);
        // Two steps up and one down count as 3, although the cell lies only one layer above the
        // Cu. With 2 in x the distance is about 3.6. One more step down makes it about 4.47, which
        // is beyond 4 but within 5.
        QCOMPARE(side.distanceZ, 3.0f);
        QCOMPARE(materialAt(v, 2, 0, 0), foot ? Ni : 0);
        QCOMPARE(materialAt(v, 1, 0, 0), Si);
    }

    void anEnclosedCellFillsAtOnce()
    {
        auto v = makeCellVolume(3, 3, 3, [](int x, int y, int z) { return x == 1 && y == 1 && z == 1 ? 0 : Cu; });
        Electrodeposition plating(v.get(), Ni, Cu, 1.0f);
        QVERIFY(plating.runDeposition());
        QCOMPARE(materialAt(v, 1, 1, 1), Ni);
        QCOMPARE(plating.getIterationsRun(), 1);
    }

    void withoutTheConductorNothingChanges_data()
    {
        QTest::addColumn<int>("conductor");
        QTest::addColumn<float>("thickness");
        QTest::newRow("no Cu in the volume") << Cu << 5.0f;
        // Si is present as the conductor here, so only the thickness of 0 keeps anything from
        // growing.
        QTest::newRow("thickness 0") << Si << 0.0f;
    }
    void withoutTheConductorNothingChanges()
    {
        QFETCH(int, conductor);
        QFETCH(float, thickness);
        auto v = makeCellVolume(6, 6, 8, [](int, int, int z) { return z < 3 ? Si : 0; });
        const QByteArray before = materialBytes(v);
        Electrodeposition plating(v.get(), Ni, conductor, thickness);
        QVERIFY(plating.runDeposition());
        QCOMPARE(materialBytes(v), before);
    }

    void aHugeThicknessStopsWhenTheSpaceIsFull()
    {
        auto v = makeCellVolume(6, 5, 12, [](int, int, int z) { return z < 3 ? Cu : 0; });
        Electrodeposition plating(v.get(), Ni, Cu, 1e9f);
        QVERIFY(plating.runDeposition());
        QCOMPARE(countMaterial(v, Ni), 6 * 5 * 9);
        // Nine empty layers need few iterations. The bound fails if the loop runs on by thickness
        // after the space is full.
        QVERIFY(plating.getIterationsRun() < 40);
    }

    void sameResultForAnyPoolSize()
    {
        // The deposition changes the volume in place, so a function that builds a volume is passed
        // instead of one finished volume.
        checkSameForPoolSizes([]() { return hillyVolume(61, 29, 20, Si, Cu, Si); },
                              [](Model::Automaton::TotalVolume *v) {
                                  Electrodeposition plating(v, Ni, Cu, 4.5f);
                                  return plating.runDeposition();
                              });
    }
};

QTEST_GUILESS_MAIN(TestElectrodeposition)
#include "tst_electrodeposition.moc"
