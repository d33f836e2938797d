// test: needs-display
#include "UI/lighting.h"

#include "glcontext.h"

#include <GL/gl.h>

#include <QtTest>

#include <cmath>
#include <memory>

using Ui::Lighting;

namespace {

const float Pi = float(4.0 * std::atan(1.0));

// OpenGL returns four floats for the position and for each of the colours read here. A position
// comes back in eye space, as it was stored after the modelview was applied.
std::array<float, 4> lightVector(GLenum light, GLenum what)
{
    std::array<float, 4> v{};
    glGetLightfv(light, what, v.data());
    return v;
}

// The tolerance is absolute because the expected coordinates are rounded to two decimals and some
// are zero, where the relative float comparison of QCOMPARE leaves no slack.
bool near(float a, float b, float eps = 1e-2f)
{
    return std::fabs(a - b) <= eps;
}

} // namespace

// Compares what Lighting reports with what the OpenGL context holds. Lamps are numbered from 1, so
// lamp n is GL_LIGHT0 + n − 1, and each test builds its own Lighting on light state that init()
// has switched off.
class TestLighting : public GlTestCase
{
    Q_OBJECT

private slots:
    void init();
    void startUpLampPosition();
    void uploadIgnoresTheModelview();
    void defaultsColourTheLights();
    void switching_data();
    void switching();
    void countIsKeptWithinOneToEight_data();
    void countIsKeptWithinOneToEight();
    void loweringTheCountSwitchesLampsOff();
    void lampsAboveTheCountAreRefused();
    void settersMoveTheLamp();
};

// QtTest calls this before each test function and each data row. Light switches and matrices
// belong to the context, so they would otherwise carry over.
void TestLighting::init()
{
    for (int i = 0; i < 8; ++i)
        glDisable(GL_LIGHT0 + i);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void TestLighting::startUpLampPosition()
{
    Lighting l(300, Pi / 3, Pi / 4);
    const auto p = l.getPosition(1);
    // x = r cos θ cos φ, y = r sin θ cos φ, z = r sin φ; for z that is 300 · 0.7071 = 212.13.
    QVERIFY(near(p[0], 106.07f) && near(p[1], 183.71f) && near(p[2], 212.13f));
    QCOMPARE(p[3], 1.0f);
    QCOMPARE(l.getCount(), 1u);
    QCOMPARE(l.getCurrentLamp(), 1u);
    QVERIFY(l.isVisible(1));
}

// Positions are given in eye space: a rotated modelview does not move them
// and is left as it was.
void TestLighting::uploadIgnoresTheModelview()
{
    Lighting l(300, Pi / 3, Pi / 4);
    // glLightfv transforms a position by the current modelview. Had this rotation been applied, x
    // and y would read about −54.9 and 204.9.
    glRotatef(45, 0, 0, 1);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    l.uploadPositions();
    const auto p = lightVector(GL_LIGHT0, GL_POSITION);
    QVERIFY(near(p[0], 106.07f) && near(p[1], 183.71f) && near(p[2], 212.13f) && near(p[3], 1.0f));
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(after[i], before[i]);
}

void TestLighting::defaultsColourTheLights()
{
    Lighting l(300, 0, 0);
    l.setDefaults();
    QCOMPARE(lightVector(GL_LIGHT0, GL_AMBIENT)[0], 0.5f);
    QCOMPARE(lightVector(GL_LIGHT0, GL_DIFFUSE)[1], 0.5f);
    QCOMPARE(lightVector(GL_LIGHT0, GL_SPECULAR)[2], 1.0f);
    // The count is still 1 here, yet all the other lights must get their colour too.
    for (GLenum light = GL_LIGHT1; light <= GL_LIGHT7; ++light) {
        QCOMPARE(lightVector(light, GL_DIFFUSE)[0], 0.5f);
        // Only the diffuse colour changes; the others keep OpenGL's defaults.
        QCOMPARE(lightVector(light, GL_SPECULAR)[0], 0.0f);
        QCOMPARE(lightVector(light, GL_AMBIENT)[3], 1.0f);
    }
}

void TestLighting::switching_data()
{
    QTest::addColumn<unsigned>("lamp");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("enable 8") << 8u << true << true;
    QTest::newRow("disable 2") << 2u << false << true;
    QTest::newRow("enable 1") << 1u << true << true;
    QTest::newRow("enable 9") << 9u << true << false;
    QTest::newRow("enable 0") << 0u << true << false;
    QTest::newRow("disable 9") << 9u << false << false;
}

void TestLighting::switching()
{
    QFETCH(unsigned, lamp);
    QFETCH(bool, enable);
    QFETCH(bool, accepted);
    Lighting l(300, 0, 0);
    l.setCount(8);
    for (unsigned i = 1; i <= 8; ++i)
        QVERIFY(enable ? l.disableLamp(i) : l.enableLamp(i));
    QCOMPARE(enable ? l.enableLamp(lamp) : l.disableLamp(lamp), accepted);
    for (unsigned i = 1; i <= 8; ++i) {
        // A refused call must leave all eight lamps as they were.
        const bool switched = accepted && i == lamp;
        const bool on = switched ? enable : !enable;
        QCOMPARE(bool(glIsEnabled(GL_LIGHT0 + i - 1)), on);
        QCOMPARE(l.isVisible(i), on);
    }
    QVERIFY(!l.isVisible(0));
    QVERIFY(!l.isVisible(9));
}

void TestLighting::countIsKeptWithinOneToEight_data()
{
    QTest::addColumn<unsigned>("asked");
    QTest::addColumn<unsigned>("kept");
    QTest::newRow("0") << 0u << 1u;
    QTest::newRow("1") << 1u << 1u;
    QTest::newRow("5") << 5u << 5u;
    QTest::newRow("8") << 8u << 8u;
    QTest::newRow("9") << 9u << 8u;
    // Taken as a signed 32-bit int this value is negative and would end up as 1 instead of 8.
    QTest::newRow("huge") << 4000000000u << 8u;
}

void TestLighting::countIsKeptWithinOneToEight()
{
    QFETCH(unsigned, asked);
    QFETCH(unsigned, kept);
    Lighting l(300, 0, 0);
    l.setCount(asked);
    QCOMPARE(l.getCount(), kept);
    QVERIFY(l.setAngles(kept, 0.1f, 0.2f));
    // The first lamp past the kept count must be refused, which shows that the clamped count is
    // the one in force.
    QVERIFY(!l.setAngles(kept + 1, 0.1f, 0.2f));
    // OpenGL holds an error until it is read, so this covers all the calls above, including those
    // with a count of 9 or more.
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

void TestLighting::loweringTheCountSwitchesLampsOff()
{
    Lighting l(300, 0, 0);
    l.setCount(4);
    for (unsigned i = 1; i <= 4; ++i)
        QVERIFY(l.enableLamp(i));
    // Lamps 3 and 4 must go dark in OpenGL as well, since enableLamp() and disableLamp() no longer
    // reach them.
    l.setCount(2);
    QVERIFY(glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_LIGHT1));
    QVERIFY(!glIsEnabled(GL_LIGHT2) && !glIsEnabled(GL_LIGHT3));
    QVERIFY(l.isVisible(2));
    QVERIFY(!l.isVisible(3));
    // Raising it again brings the lamps back switched off.
    l.setCount(4);
    QVERIFY(!l.isVisible(3) && !glIsEnabled(GL_LIGHT2));
}

void TestLighting::lampsAboveTheCountAreRefused()
{
    Lighting l(300, 0, 0);
    l.setCount(2);
    QVERIFY(l.setRadius(2, 50));
    QCOMPARE(l.getRadius(2), 50.0f);
    // Getters answer 0 for a lamp out of range, which looks the same as a real zero; only the
    // setters and switches report the refusal.
    QCOMPARE(l.getRadius(3), 0.0f);
    QCOMPARE(l.getTheta(3), 0.0f);
    QCOMPARE(l.getPhi(0), 0.0f);
    QVERIFY(!l.setRadius(3, 50));
    QVERIFY(!l.setRadius(0, 50));
    QVERIFY(!l.setAngles(3, 1, 1));
    QVERIFY(!l.enableLamp(3));
    QVERIFY(!glIsEnabled(GL_LIGHT2));
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

void TestLighting::settersMoveTheLamp()
{
    Lighting l(300, Pi / 3, Pi / 4);
    // The setter sends the new position itself, with no uploadPositions() here. The angles stay,
    // so doubling the radius doubles each coordinate: 106.07 becomes 212.13.
    QVERIFY(l.setRadius(1, 600));
    auto p = lightVector(GL_LIGHT0, GL_POSITION);
    QVERIFY(near(p[0], 212.13f) && near(p[1], 367.42f) && near(p[2], 424.26f));
    // With θ = 90° and φ = 0 the lamp lies on the y axis, at the radius of 600 set before.
    QVERIFY(l.setAngles(1, Pi / 2, 0));
    p = lightVector(GL_LIGHT0, GL_POSITION);
    QVERIFY(near(p[0], 0.0f) && near(p[1], 600.0f) && near(p[2], 0.0f));
    QCOMPARE(l.getRadius(1), 600.0f);
    QCOMPARE(l.getTheta(1), Pi / 2);
    QCOMPARE(l.getPhi(1), 0.0f);
}

QTEST_MAIN(TestLighting)
#include "tst_lighting.moc"
