#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"

#include "cellvolumes.h"

#include <QtTest>

#include <climits>

using namespace Core::Operations;

namespace {
const int Si = 1;
const int Oxide = 3;
const int Top = SimpleReactiveIonEtching::FromTop;
const int Bottom = SimpleReactiveIonEtching::FromBottom;

typedef std::function<int(int, int, int)> Fill;

// Oxide below z = 10, a 5-layer Si film (z 10..14), empty above.
int filmOnOxide(int, int, int z) { return z < 10 ? Oxide : (z < 15 ? Si : 0); }
// A free-standing Si film, z 5..8.
int freeFilm(int, int, int z) { return z >= 5 && z < 9 ? Si : 0; }
// A 2 × 2 Si pillar at x, y 4..5, z 0..9.
int pillar(int x, int y, int z) { return x >= 4 && x < 6 && y >= 4 && y < 6 && z < 10 ? Si : 0; }
// Si filling the volume's whole height.
int full(int, int, int) { return Si; }
} // namespace

Q_DECLARE_METATYPE(Fill)

class TestSimpleReactiveIonEtching : public QObject
{
    Q_OBJECT

private slots:
    void etchesLayerByLayer_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<int>("directions");
        QTest::addColumn<int>("depth");
        QTest::addColumn<Fill>("expected");
        QTest::newRow("film on oxide, top, depth 3") << Fill(filmOnOxide) << Top << 3
                                                     << Fill([](int, int, int z) { return z < 10 ? Oxide : (z < 12 ? Si : 0); });
        QTest::newRow("deeper than the film stops at the oxide") << Fill(filmOnOxide) << Top << 99
                                                                 << Fill([](int, int, int z) { return z < 10 ? Oxide : 0; });
        QTest::newRow("film on oxide, bottom: no surface below") << Fill(filmOnOxide) << Bottom << 3 << Fill(filmOnOxide);
        QTest::newRow("free film, bottom, depth 1") << Fill(freeFilm) << Bottom << 1
                                                    << Fill([](int, int, int z) { return z >= 6 && z < 9 ? Si : 0; });
        QTest::newRow("free film, bottom, depth 3") << Fill(freeFilm) << Bottom << 3
                                                    << Fill([](int, int, int z) { return z == 8 ? Si : 0; });
        QTest::newRow("free film, both, depth 1") << Fill(freeFilm) << (Top | Bottom) << 1
                                                  << Fill([](int, int, int z) { return z >= 6 && z < 8 ? Si : 0; });
        QTest::newRow("free film, both, depth 2 removes it") << Fill(freeFilm) << (Top | Bottom) << 2
                                                             << Fill([](int, int, int) { return 0; });
        QTest::newRow("no direction etches nothing") << Fill(freeFilm) << 0 << 5 << Fill(freeFilm);
        QTest::newRow("pillar loses its top, not its sides") << Fill(pillar) << Top << 3 << Fill([](int x, int y, int z) {
            return pillar(x, y, z) && z < 7 ? Si : 0;
        });
        QTest::newRow("z = 0 is never a bottom surface") << Fill(pillar) << Bottom << 3 << Fill(pillar);
        QTest::newRow("the top layer is never a top surface") << Fill(full) << Top << 3 << Fill(full);
    }

    void etchesLayerByLayer()
    {
        QFETCH(Fill, fill);
        QFETCH(int, directions);
        QFETCH(int, depth);
        QFETCH(Fill, expected);
        auto v = makeCellVolume(10, 10, 20, fill);
        SimpleReactiveIonEtching etching(v.get(), Si, depth, directions);
        QVERIFY(etching.runEtching());
        QCOMPARE(materialBytes(v), materialBytes(makeCellVolume(10, 10, 20, expected)));
        // Both arrays agree afterwards.
        const auto *cells = v->lockCells();
        const auto *next = v->lockNextCells();
        bool same = true;
        for (unsigned i = 0; i < v->getCellCount(); ++i)
            same = same && cells[i].material == next[i].material;
        v->unlockCells();
        v->unlockNextCells();
        QVERIFY(same);
    }

    void otherMaterialsAndFieldsStay()
    {
        auto v = makeCellVolume(10, 10, 20, filmOnOxide);
        const QByteArray before = cellBytes(v);
        // An etched material with no surface, and material 0 (an empty list).
        for (int material : {Oxide, 0}) {
            SimpleReactiveIonEtching etching(v.get(), material, 5, Top | Bottom);
            QVERIFY(etching.runEtching());
        }
        QCOMPARE(cellBytes(v), before);
    }

    void hugeDepthStopsWhenNothingIsLeft_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("INT_MAX") << INT_MAX;
        QTest::newRow("exactly the film") << 5;
    }

    void hugeDepthStopsWhenNothingIsLeft()
    {
        QFETCH(int, depth);
        auto v = makeCellVolume(10, 10, 20, filmOnOxide);
        SimpleReactiveIonEtching etching(v.get(), Si, depth, Top | Bottom);
        QVERIFY(etching.runEtching());
        QCOMPARE(countMaterial(v, Si), 0);
        QCOMPARE(countMaterial(v, Oxide), 1000);
        // Five steps empty the film; the front is empty after them.
        QCOMPARE(etching.getIterationsRun(), 5);
        QCOMPARE(etching.getCellsReached(), uint64_t(500));
    }

    void sameResultForAnyPoolSize_data()
    {
        // 9 wide gives eight slabs of one cell and a last one of two for 8
        // threads, and one slab for 13.
        QTest::addColumn<unsigned>("sizeX");
        QTest::newRow("100 wide") << 100u;
        QTest::newRow("9 wide") << 9u;
    }

    void sameResultForAnyPoolSize()
    {
        QFETCH(unsigned, sizeX);
        // Si columns of varying heights over oxide, with voids inside.
        const Fill rough = [](int x, int y, int z) {
            if (z < 3)
                return Oxide;
            if ((x * 7 + y * 3 + z) % 11 == 0)
                return 0;
            return z < 8 + (x * 5 + y * 3) % 9 ? Si : 0;
        };
        QByteArray reference;
        for (int threads : {1, 3, 8, 13}) {
            PoolSize pool(threads);
            auto v = makeCellVolume(sizeX, 13, 20, rough);
            SimpleReactiveIonEtching etching(v.get(), Si, 4, Top | Bottom);
            QVERIFY(etching.runEtching());
            const QByteArray bytes = cellBytes(v);
            if (reference.isEmpty()) {
                reference = bytes;
                QVERIFY(bytes != cellBytes(makeCellVolume(sizeX, 13, 20, rough)));
                continue;
            }
            QVERIFY2(bytes == reference, qPrintable(QString("pool of %1 threads differs").arg(threads)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSimpleReactiveIonEtching)
#include "tst_simplereactiveionetching.moc"
