/*
 * Checks how a set of clipping planes stores what is added to it and which points it then
 * contains. Planes pass through addPlane, which normalises them over all four coefficients and
 * drops degenerate and repeated ones. Containment is tested against a box made of six such planes,
 * and against a set with no planes, which lets everything through.
 */
#include "Model/Automaton/clippingplanes.h"

#include "cutbox.h"

#include <QtTest>

#include <cmath>

using Model::Automaton::ClippingPlanes;

class TestClippingPlanes : public QObject
{
    Q_OBJECT

private slots:
    void addPlane_data();
    void addPlane();
    void boxContains_data();
    void boxContains();
    void emptySetContainsEverything();
    void clearEmpties();
};

// Each row adds its planes in order; the expected planes are what stays.
void TestClippingPlanes::addPlane_data()
{
    QTest::addColumn<QVector<QVector<float>>>("added");
    QTest::addColumn<QVector<QVector<float>>>("kept");

    QTest::newRow("zero normal dropped") << QVector<QVector<float>>{{0, 0, 0, 5}}
                                         << QVector<QVector<float>>{};
    // The normals are about 0.0007, 0.0009 and 0.0007 long. The last row has a huge d and would
    // survive if the length were tested with d included.
    QTest::newRow("tiny normal dropped whatever d")
        << QVector<QVector<float>>{{0.0005f, 0.0005f, 0, 0}, {0.0009f, 0, 0, 1e-9f}, {0, 0, 0.0007f, -1e6f}}
        << QVector<QVector<float>>{};
    QTest::newRow("normalised") << QVector<QVector<float>>{{2, 0, 0, 0}}
                                << QVector<QVector<float>>{{1, 0, 0, 0}};
    // The length is sqrt(9 + 16) = 5, which gives 0.6 and 0.8. A stored normal is therefore not of
    // unit length unless d is 0.
    QTest::newRow("d takes part in the length")
        << QVector<QVector<float>>{{3, 0, 0, 4}} << QVector<QVector<float>>{{0.6f, 0, 0, 0.8f}};
    QTest::newRow("equal after normalising is dropped")
        << QVector<QVector<float>>{{2, 0, 0, 0}, {3, 0, 0, 0}} << QVector<QVector<float>>{{1, 0, 0, 0}};
    QTest::newRow("opposite planes both kept")
        << QVector<QVector<float>>{{1, 0, 0, 0}, {-1, 0, 0, 0}}
        << QVector<QVector<float>>{{1, 0, 0, 0}, {-1, 0, 0, 0}};
    QTest::newRow("order of addition kept")
        << QVector<QVector<float>>{{0, 0, 1, 0}, {0, 1, 0, 0}}
        << QVector<QVector<float>>{{0, 0, 1, 0}, {0, 1, 0, 0}};
}

void TestClippingPlanes::addPlane()
{
    QFETCH(QVector<QVector<float>>, added);
    QFETCH(QVector<QVector<float>>, kept);
    ClippingPlanes planes;
    for (const auto &p : added)
        planes.addPlane(p[0], p[1], p[2], p[3]);
    const auto stored = planes.getPlanes();
    // Comes first because a mismatch ends the test here, before the loop indexes past the stored
    // planes.
    QCOMPARE(int(stored.size()), kept.size());
    for (int i = 0; i < kept.size(); ++i)
        for (int k = 0; k < 4; ++k)
            QVERIFY2(std::fabs(stored[i][k] - kept[i][k]) < 1e-6f, qPrintable(QString("plane %1 coefficient %2").arg(i).arg(k)));
}

void TestClippingPlanes::boxContains_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::addColumn<bool>("inside");

    // Points on the box's faces count as inside, at the upper and the lower corner alike.
    QTest::newRow("upper corner") << 100.0f << 50.0f << 20.0f << true;
    QTest::newRow("lower corner") << 0.0f << 0.0f << 0.0f << true;
    QTest::newRow("centre") << 50.0f << 25.0f << 10.0f << true;
    // With d in the length, a plane at x = 100 is stored with a normal of about 0.01. A point 0.01
    // beyond it then evaluates to only about 0.0001, and still has to count as outside.
    QTest::newRow("just past x") << 100.01f << 0.0f << 0.0f << false;
    QTest::newRow("just below x") << -0.01f << 0.0f << 0.0f << false;
    QTest::newRow("past y") << 10.0f << 50.5f << 10.0f << false;
    QTest::newRow("past z") << 10.0f << 10.0f << 20.5f << false;
    QTest::newRow("below z") << 10.0f << 10.0f << -1.0f << false;
}

void TestClippingPlanes::boxContains()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    QFETCH(bool, inside);
    ClippingPlanes planes;
    addCutBox(planes, 0, 0, 0, 100, 50, 20);
    // Opposite sides and the three sides through the origin differ in their normals, so none is
    // dropped as a repeat.
    QCOMPARE(int(planes.getPlanes().size()), 6);
    QCOMPARE(planes.contains(x, y, z), inside);
}

void TestClippingPlanes::emptySetContainsEverything()
{
    ClippingPlanes planes;
    QVERIFY(planes.contains(1e9f, -1e9f, 0.0f));
    // A plane with a zero normal is not stored, so the set is still empty and contains any point.
    planes.addPlane(0, 0, 0, 1);
    QVERIFY(planes.contains(-5.0f, 3.0f, 7.0f));
}

void TestClippingPlanes::clearEmpties()
{
    ClippingPlanes planes;
    addCutBox(planes, 0, 0, 0, 10, 10, 10);
    // Shows that the box does exclude this point, so that its acceptance after clear() means
    // something.
    QVERIFY(!planes.contains(20.0f, 0.0f, 0.0f));
    planes.clear();
    QVERIFY(planes.getPlanes().empty());
    QVERIFY(planes.contains(20.0f, 0.0f, 0.0f));
}

QTEST_GUILESS_MAIN(TestClippingPlanes)
#include "tst_clippingplanes.moc"
