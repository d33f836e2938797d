#ifndef TESTS_SUPPORT_POOLSIZES_H
#define TESTS_SUPPORT_POOLSIZES_H

#include "cellvolumes.h"

#include <QtTest>

#include <functional>
#include <random>

// Runs a step on a fresh volume for pool sizes 1, 3, 8 and 13 and fails
// unless every run leaves both arrays byte for byte as the first did, and the
// first changed the volume's materials.
inline void checkSameForPoolSizes(const std::function<VolumePtr()> &make,
                                  const std::function<bool(Model::Automaton::TotalVolume *)> &run)
{
    QByteArray reference;
    for (int threads : {1, 3, 8, 13}) {
        PoolSize pool(threads);
        VolumePtr v = make();
        QVERIFY(run(v.get()));
        const QByteArray bytes = cellBytes(v);
        if (reference.isEmpty()) {
            reference = bytes;
            QVERIFY2(materialBytes(v) != materialBytes(make()), "the run changed no material");
            continue;
        }
        QVERIFY2(bytes == reference, qPrintable(QString("pool of %1 threads differs").arg(threads)));
    }
}

// The widths of a pool-size test's volumes, in a column "sizeX": 100 wide
// runs in slabs for every pool size; 20 wide on the calling thread for 8 and
// 13 threads (slabs narrower than 3), in slabs for 3.
inline void poolSizeWidths_data()
{
    QTest::addColumn<unsigned>("sizeX");
    QTest::newRow("100 wide") << 100u;
    QTest::newRow("20 wide") << 20u;
}

// Hills of the lower material over ground, the upper material on the hills'
// tops, and scattered blocks of the block material in the empty space.
inline VolumePtr hillyVolume(unsigned sx, unsigned sy, unsigned sz, int lower, int upper, int block)
{
    std::mt19937 random(20261226u);
    std::vector<int> height(size_t(sx) * sy);
    for (int &h : height)
        h = 1 + int(random() % (sz / 2));
    std::vector<int> blocks(size_t(sx) * sy * sz, 0);
    for (int i = 0; i < 60; ++i)
        blocks[random() % blocks.size()] = block;
    return makeCellVolume(sx, sy, sz, [=](int x, int y, int z) {
        const int h = height[size_t(x) * sy + y];
        if (z < h)
            return z + 2 < h ? lower : upper;
        return blocks[(size_t(x) * sy + y) * sz + z];
    });
}

// Columns of random heights, drawn from the seed in [lowest, lowest +
// spread); fill gives a cell's material from its place and its column's height.
inline VolumePtr randomHeightVolume(unsigned sx, unsigned sy, unsigned sz, unsigned seed, int lowest, unsigned spread,
                                    const std::function<int(int x, int y, int z, int height)> &fill)
{
    std::mt19937 random(seed);
    std::vector<int> height(size_t(sx) * sy);
    for (int &h : height)
        h = lowest + int(random() % spread);
    return makeCellVolume(sx, sy, sz, [&](int x, int y, int z) { return fill(x, y, z, height[size_t(x) * sy + y]); });
}

#endif
