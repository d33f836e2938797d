/*
 * Checks the colour table, whose scheme and colours are reached through static calls and so are
 * shared by the test functions. Qt Test runs the slots in the order they are declared, so the
 * defaults are read before later tests store a custom colour and switch the scheme. The highlight
 * rows are independent of that state.
 */
#include "Util/colortable.h"

#include <QtTest>

using Util::ColorTable;
using Util::Vector4D;

// Compares all four components exactly, w included, so a difference in rounding alone counts as
// another colour.
static bool sameColor(const Vector4D &a, const Vector4D &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

class TestColorTable : public QObject
{
    Q_OBJECT

private slots:
    void startsWithDefaults()
    {
        QCOMPARE(ColorTable::getScheme(), 0);
        QVERIFY(sameColor(ColorTable::getColor(3, 0), Vector4D(0, 0, 0, 0)));
        QVERIFY(sameColor(ColorTable::getColor(0, 1), Vector4D(1, 1, 1, 1)));
        QVERIFY(sameColor(ColorTable::getColor(1, 1), Vector4D(0, 0, 0, 1)));
        QVERIFY(sameColor(ColorTable::getColor(0, 2), Vector4D(1, 0, 0, 1)));
        QVERIFY(sameColor(ColorTable::getColor(3, 1), Vector4D(1, 1, 1, 0)));
    }

    void customColorChangesOnlyCustomColumn()
    {
        // Nothing restores this entry, so a test added further down would still find it changed.
        ColorTable::setCustomColor(2, Vector4D(0.1, 0.2, 0.3, 1));
        QVERIFY(sameColor(ColorTable::getColor(2, 2), Vector4D(0.1, 0.2, 0.3, 1)));
        QVERIFY(sameColor(ColorTable::getColor(2, 0), Vector4D(0.4, 0.4, 0.4, 1)));
        QVERIFY(sameColor(ColorTable::getColor(2, 1), Vector4D(0.4, 0.4, 0.4, 1)));
    }

    void outOfRangeIsHarmless()
    {
        ColorTable::setScheme(1);
        // 7 must be ignored, not stored or clamped. Starting from 1 instead of the default 0 also
        // reveals a reset.
        ColorTable::setScheme(7);
        QCOMPARE(ColorTable::getScheme(), 1);
        ColorTable::setScheme(0);
        QVERIFY(sameColor(ColorTable::getColor(4, 0), Vector4D()));
        QVERIFY(sameColor(ColorTable::getColor(0, -1), Vector4D()));
    }

    void highlight_data()
    {
        QTest::addColumn<float>("r");
        QTest::addColumn<float>("g");
        QTest::addColumn<float>("b");
        QTest::addColumn<float>("er");
        QTest::addColumn<float>("eg");
        QTest::addColumn<float>("eb");
        // 1.0 comes back as 0.3 while 0.5 and 0.0 each gain 0.3, so the channels are treated
        // separately.
        QTest::newRow("mixed") << 1.0f << 0.5f << 0.0f << 0.3f << 0.8f << 0.3f;
        // 0.7f lies just below the double 0.7, so it takes the +0.3 branch.
        QTest::newRow("float 0.7") << 0.7f << 0.7f << 0.7f << 1.0f << 1.0f << 1.0f;
    }

    void highlight()
    {
        QFETCH(float, r);
        QFETCH(float, g);
        QFETCH(float, b);
        QFETCH(float, er);
        QFETCH(float, eg);
        QFETCH(float, eb);
        // The arguments are changed in place, so r, g and b hold the results from here on.
        Util::highlightColor(r, g, b);
        QCOMPARE(r, er);
        QCOMPARE(g, eg);
        QCOMPARE(b, eb);
    }
};

QTEST_GUILESS_MAIN(TestColorTable)
#include "tst_colortable.moc"
