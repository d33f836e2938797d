/*
 * Feeds a Trackball presses and moves in window pixels and compares its stored points and the
 * Delta it fills with values worked out by hand. Points are kept relative to the view centre, with
 * y turned upwards. Rotation and panning measure the step from the previous point to the current
 * one, so their tests press and then move, while the lamp angles need only a press. Where a
 * rotation test moves twice, the second move puts both points on the move surface.
 */
#include "UI/trackball.h"


#include <QtTest>

#include <cmath>

using Ui::Trackball;

class TestTrackball : public QObject
{
    Q_OBJECT

private slots:
    void rotateSurface_data();
    void rotateSurface();
    void equalPointsGiveNoRotation();
    void rotationCarriesPreviousTowardCurrent();
    void angleStaysFiniteWhenRoundingPassesOne();
    void zeroLengthPointGivesNoAngle();
    void panStepIsScaled();
    void lampDirectionFromCurrentPoint();
    void otherModeGivesNothing();
};

// z of the rotate surface in a 400 × 300 view: the press and the move use
// different surfaces.
void TestTrackball::rotateSurface_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("pressZ");
    QTest::addColumn<float>("moveZ");

    QTest::newRow("centre") << 200.0f << 150.0f << 350.0f << 350.0f;
    QTest::newRow("X = 100") << 300.0f << 150.0f << float(350 * std::sqrt(3.0 / 4)) << float(350 * std::sqrt(15.0 / 16));
    // Here X = 200 and Y = 150. The press surface has radius 200 in x, so it is already left
    // behind and z is 0. The move surface reaches twice as far: 1 - (200/400)² - (150/300)² = 0.5.
    QTest::newRow("outside the press surface only") << 400.0f << 0.0f << 0.0f << float(350 * std::sqrt(0.5));
    QTest::newRow("outside both") << 620.0f << 150.0f << 0.0f << 0.0f;
}

void TestTrackball::rotateSurface()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, pressZ);
    QFETCH(float, moveZ);
    Trackball t;
    t.resize(400, 300);
    t.press(x, y, Trackball::RotateMode);
    QCOMPARE(t.getCurrentPoint()[0], x - 200.0f);
    QCOMPARE(t.getCurrentPoint()[1], 150.0f - y);
    QVERIFY(std::fabs(t.getCurrentPoint()[2] - pressZ) < 1e-3f);
    t.move(x, y);
    QVERIFY(std::fabs(t.getCurrentPoint()[2] - moveZ) < 1e-3f);
    // The move must keep the pressed point as it was, with the z of the press surface, and not
    // project it again.
    QVERIFY(std::fabs(t.getPreviousPoint()[2] - pressZ) < 1e-3f);
}

void TestTrackball::equalPointsGiveNoRotation()
{
    Trackball t;
    t.resize(400, 300);
    t.press(220, 140, Trackball::RotateMode);
    t.move(230, 130);
    t.move(230, 130);
    Trackball::Delta d;
    QVERIFY(t.getDelta(d, Trackball::RotateMode));
    QCOMPARE(d.angle, 0.0f);
    QCOMPARE(d.axis[0], 0.0f);
    QCOMPARE(d.axis[1], 0.0f);
    QCOMPARE(d.axis[2], 0.0f);
}

// A drag to the right turns about +y (previous × current), by a small angle.
void TestTrackball::rotationCarriesPreviousTowardCurrent()
{
    Trackball t;
    t.resize(400, 300);
    t.press(200, 150, Trackball::RotateMode);
    t.move(200, 150);
    t.move(210, 150);
    Trackball::Delta d;
    QVERIFY(t.getDelta(d, Trackball::RotateMode));
    QVERIFY(std::fabs(d.axis[1] - 1.0f) < 1e-5f);
    QVERIFY(std::fabs(d.axis[0]) < 1e-5f && std::fabs(d.axis[2]) < 1e-5f);
    // (0, 0, 350) to (10, 0, 350·sqrt(1 − 100/160000)): sin = 10/350.03.
    QVERIFY(std::fabs(d.angle - 1.6370f) < 1e-3f);
}

// Perpendicular points off the surface (z = 0) whose single-precision ratio
// comes out as 1.00000012.
void TestTrackball::angleStaysFiniteWhenRoundingPassesOne()
{
    Trackball t;
    t.resize(100, 100);
    t.press(201, 46, Trackball::RotateMode);
    t.move(46, -101);
    Trackball::Delta d;
    // Equal points have a zero cross product, so there is no direction to normalise for an axis;
    // the other case to guard is here, where the arcsine of a ratio just above 1 would be NaN. The
    // points are (151, 4) and (-4, 151), whose dot product is 0, hence 90 degrees.
    QVERIFY(t.getDelta(d, Trackball::RotateMode));
    QVERIFY(std::isfinite(d.angle));
    QVERIFY(std::fabs(d.angle - 90.0f) < 1e-3f);
}

// Before the first resize a press at the origin lands on (0, 0, 0).
void TestTrackball::zeroLengthPointGivesNoAngle()
{
    Trackball t;
    t.press(0, 0, Trackball::RotateMode);
    t.move(0, 0);
    Trackball::Delta d;
    // The product of the two lengths is 0 here, so dividing by it would not give a usable angle.
    QVERIFY(t.getDelta(d, Trackball::RotateMode));
    QCOMPARE(d.angle, 0.0f);
}

void TestTrackball::panStepIsScaled()
{
    Trackball t;
    t.resize(400, 300);
    t.setPanScale(2.0f);
    t.press(100, 100, Trackball::PanMode);
    t.move(110, 90);
    Trackball::Delta d;
    QVERIFY(t.getDelta(d, Trackball::PanMode));
    // The step is divided by the pan scale: 10 pixels / 2 = 5.
    QCOMPARE(d.dx, 5.0f);
    QCOMPARE(d.dy, 5.0f);   // y grows downwards on screen, upwards here
}

void TestTrackball::lampDirectionFromCurrentPoint()
{
    Trackball t;
    t.resize(400, 300);   // radius 200
    t.press(200 + 60, 150 - 80, Trackball::LampMode);
    Trackball::Delta d;
    QVERIFY(t.getDelta(d, Trackball::LampMode));
    // Lamp angles are in radians, unlike the rotation angle, which is in degrees.
    QVERIFY(std::fabs(d.azimuth - std::atan2(80.0f, 60.0f)) < 1e-6f);
    // z = sqrt(200² − 100²)
    QVERIFY(std::fabs(d.elevation - std::atan2(std::sqrt(30000.0f), 100.0f)) < 1e-6f);

    t.press(200 + 300, 150, Trackball::LampMode);   // beyond the radius: z = 0
    QVERIFY(t.getDelta(d, Trackball::LampMode));
    QCOMPARE(d.elevation, 0.0f);
}

void TestTrackball::otherModeGivesNothing()
{
    Trackball t;
    t.resize(400, 300);
    t.setPanScale(1.0f);
    t.press(100, 100, Trackball::PanMode);
    t.move(150, 100);
    Trackball::Delta d;
    // A marker value: a refused request must leave the caller's Delta as it was.
    d.angle = 7.0f;
    QVERIFY(!t.getDelta(d, Trackball::RotateMode));
    QVERIFY(!t.getDelta(d, Trackball::LampMode));
    QCOMPARE(d.angle, 7.0f);
    QCOMPARE(d.dx, 0.0f);
}

QTEST_GUILESS_MAIN(TestTrackball)
#include "tst_trackball.moc"
