/*
 * Exercises the volume's creation, copying, masks, array swapping and memory admission through its
 * public calls, with no painting involved. A shared helper numbers the cells, so a test can tell
 * from a material alone which cell it came from. Volumes hold a current and a next voxel array,
 * each reached by a lock call that the tests pair with its unlock. Refusal shows as a null result
 * from creation or cloning, and as an empty mask from the mask setters. Table-driven tests take
 * their rows from the slot of the same name ending in _data, which Qt Test runs first.
 */
#include "Model/Automaton/totalvolume.h"

#include "memorylimit.h"

#include <QtTest>

#include <numeric>

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

static boost::shared_ptr<TotalVolume> makeVolume(unsigned sx, unsigned sy, unsigned sz,
                                                 Util::Vector3D pos = Util::Vector3D())
{
    // Widening the first factor makes the whole product size_t, so the list length does not wrap
    // in 32-bit arithmetic.
    std::vector<int> ids(size_t(sx) * sy * sz);
    // Material equals cell index: 2·3·4 cells get 0 to 23. A misplaced or uncopied cell therefore
    // shows up as a wrong number.
    std::iota(ids.begin(), ids.end(), 0);
    return TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, pos, ids);
}

class TestTotalVolume : public QObject
{
    Q_OBJECT

private slots:
    void indexing()
    {
        auto one = makeVolume(1, 1, 1);
        QVERIFY(one);
        QCOMPARE(one->getCellCount(), 1u);
        QCOMPARE(one->getType(), 1);

        auto v = makeVolume(2, 3, 4);
        QVERIFY(v);
        Voxel *cells = v->lockCells();
        Voxel *next = v->lockNextCells();
        // Cell (1, 2, 3) of a 2×3×4 volume: z runs fastest, then y, then x, giving 12 + 8 + 3 =
        // 23, the last cell.
        const unsigned index = 1 * (3 * 4) + 2 * 4 + 3;
        QCOMPARE(index, 23u);
        QCOMPARE(cells[index].material, 23);
        // Creation fills the next array with the same materials as the current one.
        QCOMPARE(next[index].material, 23);
        QCOMPARE(cells[index].atomCount, 0);
        QCOMPARE(int(cells[0].flag), 0);
        QCOMPARE(cells[5].distanceX, 0.0f);
        v->unlockNextCells();
        v->unlockCells();
    }

    void refusedSizes_data()
    {
        QTest::addColumn<unsigned>("sx");
        QTest::addColumn<unsigned>("sy");
        QTest::addColumn<unsigned>("sz");
        QTest::addColumn<qulonglong>("ids");
        QTest::newRow("empty") << 0u << 10u << 10u << 0ull;
        // 2^32 cells would wrap to 0 in 32 bits.
        QTest::newRow("wraps 32 bits") << 65536u << 65536u << 1u << 0ull;
        // 2^33 cells also become 0 in 32 bits, which would match the empty id list, so only a
        // wider count can refuse this row.
        QTest::newRow("wraps to small") << 65536u << 65536u << 2u << 0ull;
        QTest::newRow("above 2^31-1") << 2048u << 1024u << 1024u << 0ull;
        // The product, 6.4e28, exceeds even 64 bits.
        QTest::newRow("huge") << 4000000000u << 4000000000u << 4000000000u << 0ull;
        // Eight cells need exactly eight ids; this row and the next miss by one on either side.
        QTest::newRow("list too short") << 2u << 2u << 2u << 7ull;
        QTest::newRow("list too long") << 2u << 2u << 2u << 9ull;
    }

    void refusedSizes()
    {
        QFETCH(unsigned, sx);
        QFETCH(unsigned, sy);
        QFETCH(unsigned, sz);
        QFETCH(qulonglong, ids);
        const std::vector<int> materials(ids, 1);
        QVERIFY(!TotalVolume::create(sx, sy, sz, 1, 1, 1, Util::Vector3D(), materials));
    }

    void cellCountIn64Bits()
    {
        QCOMPARE(TotalVolume::cellCount(65536, 65536, 1), quint64(1) << 32);
        // A product too large for 64 bits saturates at the maximum instead of wrapping to a
        // plausible count.
        QCOMPARE(TotalVolume::cellCount(4000000000u, 4000000000u, 4000000000u), std::numeric_limits<quint64>::max());
        // 1290 cubed is 2146689000, just below 2^31-1, and must still be allowed.
        QVERIFY(TotalVolume::cellCount(1290, 1290, 1290) <= TotalVolume::MaxCellCount);
    }

    void cloneCopiesCurrentMaterialsOnly()
    {
        auto v = makeVolume(2, 3, 4, Util::Vector3D(1, 2, 3));
        v->lockCells()[5].material = 3;
        v->unlockCells();
        // Changed only in the next array, so the copy must not show 42 anywhere.
        v->lockNextCells()[6].material = 42;
        v->unlockNextCells();
        QBitArray bits(8, true);
        v->setTopMask(bits, 4, 2);
        v->setSelected(true);
        v->setColor(Util::Vector4D(0.5, 0.5, 0.5, 1));

        std::unique_ptr<Model::Object> object(v->clone());
        auto *copy = dynamic_cast<TotalVolume *>(object.get());
        QVERIFY(copy);
        QVERIFY(copy->getId() != v->getId());
        QCOMPARE(copy->getSizeY(), 3u);
        QCOMPARE(copy->getPosition().z, 3.0);
        QVERIFY(!copy->isSelected());
        QCOMPARE(copy->getColor().x, 0.0);
        QVERIFY(!copy->getSiLattice());
        // Starting from 9 proves that the getter really writes the zeros.
        unsigned w = 9, h = 9;
        copy->getTopMaskSize(w, h);
        QCOMPARE(w, 0u);
        QCOMPARE(h, 0u);
        QVERIFY(copy->getTopMask().isEmpty());

        Voxel *cells = copy->lockCells();
        Voxel *next = copy->lockNextCells();
        QCOMPARE(cells[5].material, 3);
        QCOMPARE(next[5].material, 3);
        // The copy's next array is filled from the source's current one: cell 6 holds its original
        // 6, not 42, while cell 5 has the edited 3 in both arrays.
        QCOMPARE(next[6].material, 6);
        QCOMPARE(cells[23].material, 23);
        copy->unlockCells();
        copy->unlockNextCells();
    }

    // Both arrays of 2·3·4 voxels and the reserve; the source keeps its own.
    void createAndCloneAskTheBudget_data()
    {
        QTest::addColumn<quint64>("budget");
        QTest::addColumn<bool>("fits");
        // Asking the class for the figure keeps the rows at the exact boundary if the reserve
        // changes.
        const quint64 need = TotalVolume::admissionBytes(2, 3, 4);
        QTest::newRow("the arrays and the reserve") << need << true;
        QTest::newRow("one byte short") << need - 1 << false;
        QTest::newRow("the two arrays alone") << quint64(2 * 24 * sizeof(Voxel)) << false;
    }

    void admissionLeavesRoomForTheWork()
    {
        // Its arrays alone (22.5 GB) fit a 23.5 GB machine; the work after them does not.
        const uint64_t machine = uint64_t(24678060) * 1024;
        QVERIFY(TotalVolume::arraysBytes(TotalVolume::cellCount(1100, 1100, 400)) < machine);
        QVERIFY(TotalVolume::admissionBytes(1100, 1100, 400) > machine);
        // Even 24 tiny cells carry a reserve of more than 100 MiB.
        QVERIFY(TotalVolume::admissionBytes(2, 3, 4) > TotalVolume::arraysBytes(24) + (uint64_t(100) << 20));
        // Sizes that cannot be created yield Unknown rather than a number: an empty side, 2^32
        // cells, and a side of 2^33 that would be 0 if cut to 32 bits.
        QCOMPARE(quint64(TotalVolume::admissionBytes(0, 3, 4)), quint64(Util::MemoryBudget::Unknown));
        QCOMPARE(quint64(TotalVolume::admissionBytes(65536, 65536, 1)), quint64(Util::MemoryBudget::Unknown));
        QCOMPARE(quint64(TotalVolume::admissionBytes(uint64_t(1) << 33, 1, 1)), quint64(Util::MemoryBudget::Unknown));
    }

    void createAndCloneAskTheBudget()
    {
        QFETCH(quint64, budget);
        QFETCH(bool, fits);
        // Built before the limit is set, so the source exists in every row and only the later
        // allocations are judged.
        auto v = makeVolume(2, 3, 4);
        QCOMPARE(quint64(TotalVolume::arraysBytes(24)), quint64(2 * 24 * sizeof(Voxel)));
        MemoryLimit limit(budget);
        std::unique_ptr<Model::Object> copy(v->clone());
        QCOMPARE(bool(copy), fits);
        QCOMPARE(bool(makeVolume(2, 3, 4)), fits);
        QCOMPARE(bool(makeVolume(4, 3, 2)), fits);
        // 36 cells need more than the largest budget in the table, which is sized for 24, so this
        // fails in every row.
        QVERIFY(!makeVolume(4, 3, 3));
    }

    void translateAndBack()
    {
        auto v = makeVolume(1, 1, 1, Util::Vector3D(0.5, -1, 2));
        v->translate(Util::Vector3D(1, 2, 3));
        QCOMPARE(v->getPosition().x, 1.5);
        QCOMPARE(v->getPosition().z, 5.0);
        v->translate(-1.0 * Util::Vector3D(1, 2, 3));
        QCOMPARE(v->getPosition().x, 0.5);
        QCOMPARE(v->getPosition().y, -1.0);
        QCOMPARE(v->getPosition().z, 2.0);
        // Qt's fuzzy comparison has no tolerance around zero, so w must be exactly 0 after both
        // moves.
        QCOMPARE(v->getPosition().w, 0.0);
    }

    void masks_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<unsigned>("width");
        QTest::addColumn<unsigned>("height");
        QTest::addColumn<bool>("kept");
        QTest::newRow("matching") << 8 << 4u << 2u << true;
        // A mask is kept only if its bit count equals width times height, here 4·2 = 8.
        QTest::newRow("too few bits") << 7 << 4u << 2u << false;
        QTest::newRow("too many bits") << 9 << 4u << 2u << false;
        // 65536·65537 wraps to 65536 in 32 bits.
        QTest::newRow("product wraps") << 65536 << 65536u << 65537u << false;
        QTest::newRow("empty") << 0 << 0u << 0u << true;
    }

    void masks()
    {
        QFETCH(int, bits);
        QFETCH(unsigned, width);
        QFETCH(unsigned, height);
        QFETCH(bool, kept);
        // The 4×2 mask need not match the volume's 2×2×2 cells; only its own bits and size are
        // compared.
        auto v = makeVolume(2, 2, 2);
        v->setBottomMask(QBitArray(bits, true), width, height);
        unsigned w = 99, h = 99;
        v->getBottomMaskSize(w, h);
        if (kept) {
            QCOMPARE(v->getBottomMask().size(), bits);
            QCOMPARE(w, width);
            QCOMPARE(h, height);
        } else {
            // A refused mask leaves no size behind either, so bits and dimensions stay consistent.
            QVERIFY(v->getBottomMask().isEmpty());
            QCOMPARE(w, 0u);
            QCOMPARE(h, 0u);
        }
    }

    void clearMaskKeepsSize()
    {
        auto v = makeVolume(2, 2, 2);
        QBitArray bits(8);
        bits.setBit(0);
        bits.setBit(7);
        v->setTopMask(bits, 4, 2);
        QCOMPARE(v->getTopMask().count(true), 2);
        // Clearing unsets the bits but keeps the mask's 8 bits and its 4×2 size, unlike a refused
        // mask, which ends up empty.
        v->clearTopMask();
        QCOMPARE(v->getTopMask().size(), 8);
        QCOMPARE(v->getTopMask().count(true), 0);
        unsigned w = 0, h = 0;
        v->getTopMaskSize(w, h);
        QCOMPARE(w, 4u);
        QCOMPARE(h, 2u);
        // The other mask is untouched.
        QVERIFY(v->getBottomMask().isEmpty());
    }

    void swapTwiceRestores()
    {
        auto v = makeVolume(2, 2, 2);
        Voxel *cells = v->lockCells();
        Voxel *next = v->lockNextCells();
        // Swapping exchanges the roles of the two arrays without moving voxels, so the addresses
        // taken above identify them afterwards.
        v->swapCells();
        v->unlockNextCells();
        v->unlockCells();
        QCOMPARE(v->lockCells(), next);
        QCOMPARE(v->lockNextCells(), cells);
        v->swapCells();
        v->unlockCells();
        v->unlockNextCells();
        QCOMPARE(v->lockCells(), cells);
        v->unlockCells();
    }

    void latticeNullUntilRebuilt()
    {
        auto v = makeVolume(2, 2, 2);
        QVERIFY(!v->getSiLattice());
        // The lattice is not built on creation; the getter returns null until this call.
        v->rebuildSiLattice();
        QVERIFY(v->getSiLattice());
    }
};

// Runs without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TestTotalVolume)
#include "tst_totalvolume.moc"
