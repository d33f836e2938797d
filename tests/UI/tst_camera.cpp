// test: needs-display
#include "UI/camera.h"

#include "glcontext.h"

#include <GL/gl.h>

#include <QtTest>

#include <cmath>
#include <memory>

using Ui::Camera;

namespace {

// Multiplies in OpenGL's column order, with the translation in entries 12 to 14. The point has w =
// 1, and the bottom row is left out because these matrices have no perspective.
std::array<float, 3> transform(const Camera::Matrix &m, float x, float y, float z)
{
    return {{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
             m[2] * x + m[6] * y + m[10] * z + m[14]}};
}

// The tolerance is absolute. NaN gives false, so a rotation that went wrong that way fails the
// test.
bool near(float a, float b, float eps = 1e-4f)
{
    return std::fabs(a - b) <= eps;
}

// Reads what OpenGL holds, not what a camera returns, so it needs a current context.
Camera::Matrix loadedMatrix()
{
    Camera::Matrix m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

} // namespace

class TestCamera : public GlTestCase
{
    Q_OBJECT

private slots:
    void applyLoadsWhatOpenGlWouldBuild_data();
    void applyLoadsWhatOpenGlWouldBuild();
    void rotateByZeroKeepsAngles_data();
    void rotateByZeroKeepsAngles();
    void rotateAboutEyeAxis();
    void panStaysOnScreenAfterRotation();
    void axisPositionMoves();
};

void TestCamera::applyLoadsWhatOpenGlWouldBuild_data()
{
    QTest::addColumn<QVector<float>>("angles");
    QTest::addColumn<QVector<float>>("pan");
    QTest::addColumn<QVector<float>>("axis");

    QTest::newRow("identity") << QVector<float>{0, 0, 0} << QVector<float>{0, 0} << QVector<float>{0, 0, 0};
    QTest::newRow("start-up view") << QVector<float>{-60, 0, 30} << QVector<float>{0, 0} << QVector<float>{0, 0, 0};
    // Angles, pan and axis are all nonzero here, so a wrong order of the factors shows up.
    QTest::newRow("all three") << QVector<float>{12.5f, -40, 77} << QVector<float>{15, -7}
                               << QVector<float>{3, -20, 8};
}

// The camera computes its matrices itself; they must match OpenGL's own
// Rx·Ry·Rz·T(axis)·T(worldPan).
void TestCamera::applyLoadsWhatOpenGlWouldBuild()
{
    QFETCH(QVector<float>, angles);
    QFETCH(QVector<float>, pan);
    QFETCH(QVector<float>, axis);
    Camera c;
    c.setRotation(angles[0], angles[1], angles[2]);
    c.setPan(pan[0], pan[1]);
    c.setAxisPosition(axis[0], axis[1], axis[2]);
    // Leaves another matrix mode set on purpose: apply() has to switch to the model-view matrix
    // itself, as the check after it confirms.
    glMatrixMode(GL_PROJECTION);
    c.apply();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    QCOMPARE(mode, GLint(GL_MODELVIEW));
    const Camera::Matrix loaded = loadedMatrix();

    // worldPan = Rᵀ·(pan, 0), which brings the pan back to screen directions.
    glLoadIdentity();
    glRotatef(angles[0], 1, 0, 0);
    glRotatef(angles[1], 0, 1, 0);
    glRotatef(angles[2], 0, 0, 1);
    const Camera::Matrix r = loadedMatrix();
    // The matrix is stored by columns, so r[0] and r[1] are the top of its first column, which is
    // the first row of the transpose. The third pan component is 0 and drops out.
    const float wp[3] = {r[0] * pan[0] + r[1] * pan[1], r[4] * pan[0] + r[5] * pan[1], r[8] * pan[0] + r[9] * pan[1]};
    glTranslatef(axis[0], axis[1], axis[2]);
    glTranslatef(wp[0], wp[1], wp[2]);
    const Camera::Matrix expected = loadedMatrix();
    for (int i = 0; i < 16; ++i)
        QVERIFY2(near(loaded[size_t(i)], expected[size_t(i)], 1e-4f), qPrintable(QString("entry %1").arg(i)));
}

void TestCamera::rotateByZeroKeepsAngles_data()
{
    QTest::addColumn<QVector<float>>("axis");
    QTest::newRow("x") << QVector<float>{1, 0, 0};
    QTest::newRow("oblique") << QVector<float>{0.3f, -0.5f, 0.8f};
    // An axis without length cannot be normalised; the angles have to stay as they are instead of
    // turning into NaN.
    QTest::newRow("zero axis") << QVector<float>{0, 0, 0};
}

void TestCamera::rotateByZeroKeepsAngles()
{
    QFETCH(QVector<float>, axis);
    Camera c;
    c.setRotationAngles(-60, 0, 30);
    c.rotateAbout({{axis[0], axis[1], axis[2]}}, 0.0f);
    const auto a = c.getRotation();
    QVERIFY(near(a[0], -60.0f) && near(a[1], 0.0f) && near(a[2], 30.0f));
}

// The rotation goes in front of the current one, about an axis in eye space.
void TestCamera::rotateAboutEyeAxis()
{
    Camera c;
    c.setRotationAngles(-60, 0, 30);
    const Camera::Matrix before = c.getModelViewMatrix();
    c.rotateAbout({{0, 0, 1}}, 90.0f);
    const Camera::Matrix after = c.getModelViewMatrix();
    // A scene point that was at eye (x, y) is now at (−y, x).
    const auto p0 = transform(before, 10, 20, 30);
    const auto p1 = transform(after, 10, 20, 30);
    QVERIFY(near(p1[0], -p0[1], 1e-3f));
    QVERIFY(near(p1[1], p0[0], 1e-3f));
    QVERIFY(near(p1[2], p0[2], 1e-3f));

    // Starting from no rotation, the quarter turn has to come back as the plain angles (0, 0, 90).
    Camera fresh;
    fresh.rotateAbout({{0, 0, 1}}, 90.0f);
    const auto a = fresh.getRotation();
    QVERIFY(near(a[0], 0.0f) && near(a[1], 0.0f) && near(a[2], 90.0f));
}

void TestCamera::panStaysOnScreenAfterRotation()
{
    Camera c;
    c.setRotationAngles(-60, 0, 30);
    c.setPan(10, 0);
    c.rotateAbout({{0, 1, 0}}, 37.0f);
    c.rotateAbout({{1, 1, 0}}, -12.0f);
    // apply() is not called in this test, so the camera's own changes have to load the matrix. The
    // scene origin lies on the rotation centre, and whatever the rotation it lands at the pan,
    // (10, 0).
    auto p = transform(loadedMatrix(), 0, 0, 0);
    QVERIFY(near(p[0], 10.0f, 1e-3f) && near(p[1], 0.0f, 1e-3f) && near(p[2], 0.0f, 1e-3f));
    c.addPan(0, 5);
    // The pan has grown to (10, 5) by now, and a new rotation must not turn it.
    c.setRotation(20, 30, 40);
    p = transform(loadedMatrix(), 0, 0, 0);
    QVERIFY(near(p[0], 10.0f, 1e-3f) && near(p[1], 5.0f, 1e-3f));
    QCOMPARE(c.getPan()[0], 10.0f);
    QCOMPARE(c.getPan()[1], 5.0f);
}

// translateAxisPosition moves along the scene axes, moveAxisPositionInView
// along the screen.
void TestCamera::axisPositionMoves()
{
    Camera c;
    c.setRotationAngles(-60, 0, 30);
    const Camera::Matrix m0 = c.getModelViewMatrix();
    c.translateAxisPosition(5, 0, 0);
    c.translateAxisPosition(5, 0, 0);
    c.translateAxisPosition(5, 0, 0);
    // Three moves of 5 add up to 15 along the scene's x axis, regardless of the rotation.
    QCOMPARE(c.getAxisPosition()[0], 15.0f);
    const auto shifted = transform(c.getModelViewMatrix(), 0, 0, 0);
    // Moving the axis by 15 puts the origin where the scene point (15, 0, 0) was before.
    const auto expected = transform(m0, 15, 0, 0);
    for (int k = 0; k < 3; ++k)
        QVERIFY(near(shifted[size_t(k)], expected[size_t(k)], 1e-3f));

    Camera v;
    v.setRotationAngles(-60, 0, 30);
    v.moveAxisPositionInView(3, -4);
    // With no pan set, the origin shows the move directly: 3 across, -4 vertically and no change
    // in depth, despite the rotation.
    const auto onScreen = transform(loadedMatrix(), 0, 0, 0);
    QVERIFY(near(onScreen[0], 3.0f, 1e-3f) && near(onScreen[1], -4.0f, 1e-3f) && near(onScreen[2], 0.0f, 1e-3f));
}

QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
