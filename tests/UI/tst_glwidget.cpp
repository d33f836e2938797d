// test: needs-display
#include "UI/glwidget.h"

#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/colortable.h"

#include "testobject.h"
#include "volumes.h"

#include <GL/gl.h>

#include <boost/make_shared.hpp>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>
#include <memory>

using Model::Automaton::TotalVolume;
using Ui::GLWidget;

namespace {

// Half of 255 is 127.5, so unlit gold reads back as about (127, 255, 127); the tests rely on green
// being the strongest channel.
const int Gold = 9;   // (0.5, 1, 0.5, 1)

// A window holding a view of its own context's document, 400 × 300 pixels.
struct ViewWindow
{
    // Declared before the window, so it is destroyed after it: the view is a child of the window
    // and holds on to this context until it is deleted.
    Core::OperationContext context;
    QWidget window;
    // Owned by the window through Qt's parent relation; this pointer must not be deleted.
    GLWidget *view;

    ViewWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        // Without margins and with a fixed size, the pixel positions in the tests hold: the view's
        // centre is (200, 150), and at scale 1 one unit is one pixel.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new GLWidget(&window, context);
        layout->addWidget(view);
        view->setFixedSize(400, 300);
        window.show();
    }
};

// 100 × 100 × 20 cells of gold centred on the origin, its top at z = −10 so
// that the axes at z = 0 lie in front of it.
boost::shared_ptr<TotalVolume> addVolume(Core::OperationContext &context)
{
    auto v = makeSubstrate(100, 100, 20, 20, Gold, Util::Vector3D(-50, -50, -30));
    context.getDocument().addObject(v);
    return v;
}

// The event is handled before this returns. The first button argument is the one that changed, the
// second the set held after the event: a press includes its button, a release no longer does, and
// a move passes NoButton as the first.
void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// The pointer stays at the view's centre. The delta counts eighths of a degree, so 120 is one
// notch of an ordinary wheel.
void wheel(QWidget *w, int dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF pos(200, 150);
    QWheelEvent e(pos, w->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, dy), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// The whole distance is covered by a single move, so expected values can be worked out from the
// two end points.
void drag(QWidget *w, QPointF from, QPointF to, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, from, button, button, modifiers);
    mouse(w, QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
    mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
}

// A press and a release at the same point with no move between them, which the view tells apart
// from a drag.
void click(QWidget *w, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// The tolerance applies to each channel and includes its limit; 0 asks for the exact colour. Alpha
// is ignored.
bool isColor(QRgb c, int r, int g, int b, int tolerance = 3)
{
    return qAbs(qRed(c) - r) <= tolerance && qAbs(qGreen(c) - g) <= tolerance && qAbs(qBlue(c) - b) <= tolerance;
}

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Reads from whichever GL context is current, so a caller with two views has to make the right one
// current first. The values are column by column: index 0 scales x and index 10 scales z.
std::array<float, 16> currentMatrix(GLenum which)
{
    std::array<float, 16> m;
    glGetFloatv(which, m.data());
    return m;
}

// The tolerance is absolute. A NaN on either side gives false, so it fails a check.
bool near(float a, float b, float eps = 1e-3f)
{
    return std::fabs(a - b) <= eps;
}

} // namespace

class TestGLWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAsTheViewSays();
    void showsTheVolumeOnTheBackground();
    void lightingOffDrawsUnlit();
    void showsTheGrid();
    void showsTheAxes_data();
    void showsTheAxes();
    void keysMoveTheSceneAgainstTheAxes();
    void leftDragRotates();
    void rightDragPans();
    void shiftRightDragMovesTheAxisPosition();
    void shiftLeftMovesLampOne();
    void otherButtonsOrChangedModeOnlyRepaint();
    void wheelZooms();
    void shiftWheelMovesTheLamp();
    void zoom_data();
    void zoom();
    void zoomStaysRecoverable();
    void rotationInWholeDegrees();
    void clickPicksInSelectionMode();
    void dragOrShiftClickDoesNotPick();
    void clickWithSelectionModeOffDoesNothing();
    void twoWindowsKeepTheirOwnState();
    void changesInOneTurnDrawOneFrame_data();
    void changesInOneTurnDrawOneFrame();
    void framesThatMayBeLongShowTheWaitCursor_data();
    void framesThatMayBeLongShowTheWaitCursor();

private:
    // Created anew for each test, so rotation, zoom, lamp and selection start from their defaults.
    std::unique_ptr<ViewWindow> w;
    // A shorthand for the view inside w; cleanup clears it before the window goes.
    GLWidget *view = nullptr;
};

void TestGLWidget::init()
{
    w.reset(new ViewWindow);
    view = w->view;
    // The view needs an exposed window before its GL state and frames mean anything. A failure
    // here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowExposed(&w->window));
    QVERIFY(view->isValid());
}

void TestGLWidget::cleanup()
{
    view = nullptr;
    w.reset();
}

void TestGLWidget::startsAsTheViewSays()
{
    const auto r = view->getCamera().getRotation();
    QVERIFY(near(r[0], -60) && near(r[1], 0) && near(r[2], 30));
    QCOMPARE(view->getScale(), 1.0f);
    QVERIFY(view->getShowAxis() && view->getLightingOn() && view->getRenderObjects());
    QVERIFY(!view->getRenderObjectEdges() && !view->getRenderGrid() && !view->getSnapToGrid());
    QCOMPARE(view->getGrid().getSpacing(), 10.0f);
    Ui::Lighting &l = view->getLighting();
    // Lamps are numbered from 1 while GL numbers lights from 0, so lamp 1 is GL_LIGHT0.
    QCOMPARE(l.getCount(), 1u);
    QVERIFY(l.isVisible(1));
    QVERIFY(near(l.getRadius(1), 300.0f));
    QVERIFY(glIsEnabled(GL_LIGHT0));
    QVERIFY(glIsEnabled(GL_DEPTH_TEST) && glIsEnabled(GL_CULL_FACE) && glIsEnabled(GL_COLOR_MATERIAL));
    QVERIFY(view->format().doubleBuffer() && view->format().depth() && view->format().rgba());
    // layout() reports through its result whether there is a grid to draw and fills in the extent.
    Ui::Grid::Layout g;
    QVERIFY(view->getGrid().layout(g));
    QCOMPARE(g.x0, -300.0f);
    QCOMPARE(g.x1, 300.0f);
}

void TestGLWidget::showsTheVolumeOnTheBackground()
{
    addVolume(w->context);
    view->setRotation(0, 0, 0);
    const QImage img = view->renderFrame();
    QCOMPARE(img.size(), QSize(400, 300));
    // The top face covers pixels 150 … 249 by 100 … 199.
    const QRgb centre = img.pixel(190, 170);
    // Lighting changes the brightness, so the check asks for clearly dominant green and not for an
    // exact colour. The point lies left of and below the centre, away from both axis lines.
    QVERIFY2(qGreen(centre) > 150 && qGreen(centre) > qRed(centre) + 40 && qGreen(centre) > qBlue(centre) + 40,
             qPrintable(describe(centre)));
    QVERIFY2(qGreen(img.pixel(152, 102)) > 150, qPrintable(describe(img.pixel(152, 102))));
    // Three of the points lie just outside the face, whose edges are at columns 150 and 249 and
    // row 100; the other two are near the corners of the view. Tolerance 0 asks for pure black.
    for (const QPoint p : {QPoint(10, 10), QPoint(147, 150), QPoint(252, 150), QPoint(200, 97), QPoint(390, 290)})
        QVERIFY2(isColor(img.pixel(p), 0, 0, 0, 0), qPrintable(describe(img.pixel(p))));

    // The other scheme's background.
    Util::ColorTable::setScheme(Util::LowScheme);
    const QImage light = view->renderFrame();
    // The scheme is shared by the whole process. It is put back before the check, because a
    // failing QVERIFY returns at once and would leave the later tests with a white background.
    Util::ColorTable::setScheme(Util::DefaultScheme);
    QVERIFY2(isColor(light.pixel(10, 10), 255, 255, 255, 0), qPrintable(describe(light.pixel(10, 10))));

    // With the objects switched off, the point that was gold must show the background.
    view->setRenderObjects(false);
    QVERIFY(isColor(view->renderFrame().pixel(190, 170), 0, 0, 0, 0));
}

void TestGLWidget::lightingOffDrawsUnlit()
{
    addVolume(w->context);
    view->setRotation(0, 0, 0);
    const QRgb lit = view->renderFrame().pixel(190, 170);
    view->setLighting(false);
    const QRgb unlit = view->renderFrame().pixel(190, 170);
    // One step of tolerance covers 127.5 being rounded either way.
    QVERIFY2(isColor(unlit, 127, 255, 127, 1), qPrintable(describe(unlit)));
    // Passes if at least one channel is more than 4 away from the unlit colour, which shows that
    // the first frame really was lit.
    QVERIFY2(!isColor(lit, 127, 255, 127, 4), qPrintable(describe(lit)));
}

// Seen from above at scale 1, the lines from −300 to 300 every 10 units fall
// every 10 pixels: columns 0, 10, … 390 of a 400 pixel wide row.
void TestGLWidget::showsTheGrid()
{
    view->setRotation(0, 0, 0);
    // The axes would cover some of the grid lines.
    view->setShowAxis(false);
    view->setRenderGrid(true);
    const QImage img = view->renderFrame();
    const Util::Vector4D c = Util::ColorTable::getColor(Util::GridColor, Util::ColorTable::getScheme());
    // The colour components are fractions of 1. One value serves for all three channels, so the
    // grid colour has to be a grey.
    const int grey = int(c.x * 255);
    QVector<int> columns;
    // Row 125 is 25 units above the centre, halfway between the horizontal lines at 20 and 30, so
    // only vertical lines are met.
    for (int x = 0; x < 400; ++x)
        if (isColor(img.pixel(x, 125), grey, grey, grey, 2))
            columns << x;
    // 400 pixels with a line every 10 give 40 columns.
    QCOMPARE(columns.size(), 40);
    for (int i = 1; i < columns.size(); ++i)
        QCOMPARE(columns[i] - columns[i - 1], 10);
    // Column 205 is in the middle of a grid cell.
    QVERIFY(isColor(img.pixel(205, 125), 0, 0, 0, 0));

    // A spacing of 0 must draw nothing. Column 200 carried a line in the frame before.
    view->getGrid().setSpacing(0.0f);
    QVERIFY(isColor(view->renderFrame().pixel(200, 125), 0, 0, 0, 0));
    // The spacing is restored first, so the next check tests the switch alone.
    view->getGrid().setSpacing(10.0f);
    view->setRenderGrid(false);
    QVERIFY(isColor(view->renderFrame().pixel(200, 125), 0, 0, 0, 0));
}

// A point of (−1, −1) marks the axis that points at the viewer; it has no length on screen and is
// not checked.
void TestGLWidget::showsTheAxes_data()
{
    QTest::addColumn<int>("rotationX");
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("greenAt");
    QTest::addColumn<QPoint>("blueAt");

    // From above: x to the right, y up. Tilted back by 90°: z up.
    QTest::newRow("from above") << 0 << QPoint(225, 150) << QPoint(200, 125) << QPoint(-1, -1);
    QTest::newRow("from the front") << -90 << QPoint(225, 150) << QPoint(-1, -1) << QPoint(200, 125);
}

// Unlit whatever the lighting, and in front of the volume.
void TestGLWidget::showsTheAxes()
{
    QFETCH(int, rotationX);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, greenAt);
    QFETCH(QPoint, blueAt);
    addVolume(w->context);
    view->setRotation(rotationX, 0, 0);
    const QImage img = view->renderFrame();
    // Tolerance 0 shows that the axis colour is untouched by the lighting and by the volume behind
    // it.
    QVERIFY2(isColor(img.pixel(redAt), 255, 0, 0, 0), qPrintable(describe(img.pixel(redAt))));
    if (greenAt.x() >= 0)
        QVERIFY2(isColor(img.pixel(greenAt), 0, 255, 0, 0), qPrintable(describe(img.pixel(greenAt))));
    if (blueAt.x() >= 0)
        QVERIFY2(isColor(img.pixel(blueAt), 0, 0, 255, 0), qPrintable(describe(img.pixel(blueAt))));
    view->setShowAxis(false);
    // The point is compared with red alone, because the volume may now be visible there.
    QVERIFY(!isColor(view->renderFrame().pixel(redAt), 255, 0, 0, 0));
}

// Q, W, E add 5 to the axis position along x, y, z; A, S, D take 5 away. The
// scene moves, the axes stay at the rotation centre.
void TestGLWidget::keysMoveTheSceneAgainstTheAxes()
{
    addVolume(w->context);
    view->setRotation(0, 0, 0);
    // No window manager runs under Xvfb: make the window active by hand.
    w->window.activateWindow();
    QApplication::setActiveWindow(&w->window);
    QCOMPARE(QApplication::activeWindow(), &w->window);
    // Column 152 is just inside the left edge of the volume. The wide tolerance of 130 lets any
    // lit shade through while still asking for a green of at least 125.
    QVERIFY(isColor(view->renderFrame().pixel(152, 170), 127, 255, 127, 130));
    // The keys go to the window and not to the view, which is why the window had to be active.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&w->window, Qt::Key_Q);
    auto a = view->getCamera().getAxisPosition();
    // Three presses of 5.
    QCOMPARE(a[0], 15.0f);
    QCOMPARE(a[1], 0.0f);
    const QImage img = view->renderFrame();
    // The left edge has moved from column 150 to 165, so column 160 is now empty and 167 still
    // lies on the volume.
    QVERIFY2(isColor(img.pixel(160, 170), 0, 0, 0, 0), qPrintable(describe(img.pixel(160, 170))));
    QVERIFY(qGreen(img.pixel(167, 170)) > 150);
    QVERIFY(isColor(img.pixel(225, 150), 255, 0, 0, 0));   // the x axis has not moved

    QTest::keyClick(&w->window, Qt::Key_W);
    QTest::keyClick(&w->window, Qt::Key_E);
    QTest::keyClick(&w->window, Qt::Key_E);
    QTest::keyClick(&w->window, Qt::Key_A);
    QTest::keyClick(&w->window, Qt::Key_S);
    QTest::keyClick(&w->window, Qt::Key_S);
    QTest::keyClick(&w->window, Qt::Key_D);
    a = view->getCamera().getAxisPosition();
    // From (15, 0, 0): one W and two E give (15, 5, 10), then one A, two S and one D give (10, −5,
    // 5).
    QCOMPARE(a[0], 10.0f);
    QCOMPARE(a[1], -5.0f);
    QCOMPARE(a[2], 5.0f);
}

// A drag of 20 pixels to the right from the centre of a 400 × 300 view turns
// the scene about +y by twice the trackball's 3.27°.
void TestGLWidget::leftDragRotates()
{
    view->setRotation(0, 0, 0);
    drag(view, QPointF(200, 150), QPointF(220, 150), Qt::LeftButton);
    const auto r = view->getCamera().getRotation();
    // The inner root comes to about 350.13 and the arcsine of 20 / 350.13 to 3.27°, so the scene
    // turns by about 6.55°.
    const double expected = 2.0 * std::asin(20.0 * 350.0 / (350.0 * std::sqrt(400.0 + 350.0 * 350.0 * (1.0 - 400.0 / 160000.0)))) * 180.0 / M_PI;
    QVERIFY2(near(r[1], float(expected), 0.01f), qPrintable(QString::number(r[1])));
    QVERIFY(near(r[0], 0.0f) && near(r[2], 0.0f));
    // Guards the formula above, so that a slip in it cannot quietly agree with a wrong rotation.
    QVERIFY(expected > 6.0 && expected < 7.0);
}

void TestGLWidget::rightDragPans()
{
    // The scene is tilted and turned on purpose: the pan follows the screen and must not depend on
    // the rotation.
    view->setRotation(-60, 0, 30);
    drag(view, QPointF(200, 150), QPointF(230, 170), Qt::RightButton);
    auto pan = view->getCamera().getPan();
    QCOMPARE(pan[0], 30.0f);
    // Screen rows count downwards and the pan upwards, so a move of 20 pixels down gives −20.
    QCOMPARE(pan[1], -20.0f);
    view->setZoom(0.5);   // scale 2: one pixel is half a unit
    drag(view, QPointF(200, 150), QPointF(210, 150), Qt::RightButton);
    pan = view->getCamera().getPan();
    // The second drag adds to the first: 30 + 10 / 2 = 35.
    QCOMPARE(pan[0], 35.0f);
    // The scene point at the origin is panned on screen.
    const auto a = view->getCamera().getAxisPosition();
    QCOMPARE(a[0], 0.0f);
}

void TestGLWidget::shiftRightDragMovesTheAxisPosition()
{
    view->setRotation(0, 0, 0);
    drag(view, QPointF(200, 150), QPointF(230, 170), Qt::RightButton, Qt::ShiftModifier);
    const auto a = view->getCamera().getAxisPosition();
    QCOMPARE(a[0], 30.0f);
    QCOMPARE(a[1], -20.0f);
    QCOMPARE(a[2], 0.0f);
    // With Shift the drag moves the axis position instead of the pan, which has to stay where it
    // was.
    QCOMPARE(view->getCamera().getPan()[0], 0.0f);
}

// The lamp goes to the direction of the pressed point on the lamp sphere of
// radius 200: at X = 100 on the horizontal axis, azimuth 0 and elevation 60°.
void TestGLWidget::shiftLeftMovesLampOne()
{
    Ui::Lighting &l = view->getLighting();
    // The press alone already moves the lamp; no move event is needed.
    mouse(view, QEvent::MouseButtonPress, QPointF(300, 150), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(near(l.getTheta(1), 0.0f));
    // 100 of 200 is the cosine of 60°, or π/3.
    QVERIFY(near(l.getPhi(1), float(M_PI / 3)));
    GLfloat p[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);
    // The lamp keeps its distance of 300: 300 · cos 60° = 150 along x and 300 · sin 60° = 259.81
    // along z.
    QVERIFY(near(p[0], 150.0f, 0.01f) && near(p[1], 0.0f, 0.01f) && near(p[2], 259.81f, 0.01f));
    mouse(view, QEvent::MouseMove, QPointF(200, 50), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    // The pointer is now 100 pixels straight above the centre, so the azimuth is 90°.
    QVERIFY(near(l.getTheta(1), float(M_PI / 2)));
    mouse(view, QEvent::MouseButtonRelease, QPointF(200, 50), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    const auto r = view->getCamera().getRotation();
    // The same button without Shift rotates the scene, so the rotation must be unchanged here.
    QVERIFY(near(r[0], -60) && near(r[2], 30));
}

// With both buttons held, or after Shift changed during a drag, a move has no
// rule: the view only repaints.
void TestGLWidget::otherButtonsOrChangedModeOnlyRepaint()
{
    view->setRotation(10, 20, 30);
    mouse(view, QEvent::MouseButtonPress, QPointF(200, 150), Qt::LeftButton, Qt::LeftButton);
    // The second press joins the first, and the move then reports both buttons.
    mouse(view, QEvent::MouseButtonPress, QPointF(200, 150), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    mouse(view, QEvent::MouseMove, QPointF(260, 190), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    mouse(view, QEvent::MouseButtonRelease, QPointF(260, 190), Qt::RightButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, QPointF(260, 190), Qt::LeftButton, Qt::NoButton);
    auto r = view->getCamera().getRotation();
    QVERIFY(near(r[0], 10) && near(r[1], 20) && near(r[2], 30));
    QCOMPARE(view->getCamera().getPan()[0], 0.0f);

    const float theta = view->getLighting().getTheta(1);
    mouse(view, QEvent::MouseButtonPress, QPointF(200, 150), Qt::LeftButton, Qt::LeftButton);
    // The press came without Shift and the move has it, so the move fits neither the rotation nor
    // the lamp; both are checked below.
    mouse(view, QEvent::MouseMove, QPointF(260, 190), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    mouse(view, QEvent::MouseButtonRelease, QPointF(260, 190), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    r = view->getCamera().getRotation();
    QVERIFY(near(r[0], 10) && near(r[1], 20) && near(r[2], 30));
    QCOMPARE(view->getLighting().getTheta(1), theta);

    // Moves without a button held are ignored altogether.
    mouse(view, QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::NoButton);
    r = view->getCamera().getRotation();
    QVERIFY(near(r[0], 10) && near(r[1], 20));
}

void TestGLWidget::wheelZooms()
{
    wheel(view, 120);
    // One notch multiplies the scale by 1.1 and a notch back divides by it, so equal turns cancel
    // out.
    QVERIFY(near(view->getScale(), 1.1f, 1e-6f));
    wheel(view, -120);
    QVERIFY(near(view->getScale(), 1.0f, 1e-6f));
    wheel(view, -120);
    QVERIFY(near(view->getScale(), 1.0f / 1.1f, 1e-6f));
    // The projection follows: right = w / scale / 2.
    const auto m = currentMatrix(GL_PROJECTION_MATRIX);
    // An orthographic projection scales x by 2 / width; at scale 1 / 1.1 the view is 400 · 1.1
    // units wide.
    QVERIFY(near(m[0], 2.0f / (400.0f * 1.1f), 1e-7f));

    // Forward zooms in: the volume grows on screen.
    addVolume(w->context);
    view->setRotation(0, 0, 0);
    // Undoes the notch left over from above, so the volume's edge is back at column 150.
    view->setZoom(1.0);
    QVERIFY(isColor(view->renderFrame().pixel(145, 150), 0, 0, 0, 0));
    wheel(view, 120);
    // At scale 1.1 the half width of 50 units becomes 55 pixels, so the left edge reaches column
    // 145.
    QVERIFY(qGreen(view->renderFrame().pixel(145, 150)) > 150);
}

void TestGLWidget::shiftWheelMovesTheLamp()
{
    wheel(view, 120, Qt::ShiftModifier);
    QCOMPARE(view->getScale(), 1.0f);
    // The wheel's factor of 1.1 now applies to the lamp's distance: 300 becomes 330, and the scale
    // stays at 1.
    QVERIFY(near(view->getLighting().getRadius(1), 330.0f));
    GLfloat p[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);
    // The lamp starts at an elevation of 45°, so its height is 330 · sin 45°, about 233.3. GL must
    // already have the new position without a frame being asked for.
    QVERIFY(near(p[2], 330.0f * std::sin(float(M_PI / 4)), 0.01f));
    wheel(view, -120, Qt::ShiftModifier);
    QVERIFY(near(view->getLighting().getRadius(1), 300.0f));
}

void TestGLWidget::zoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<float>("scale");

    // The scale is the reciprocal of the zoom. Values that are ignored leave the starting scale of
    // 1, and extreme ones stop at the view's limits.
    QTest::newRow("2") << 2.0 << 0.5f;
    QTest::newRow("0.25") << 0.25 << 4.0f;
    QTest::newRow("0 is ignored") << 0.0 << 1.0f;
    QTest::newRow("negative is ignored") << -2.0 << 1.0f;
    QTest::newRow("NaN is ignored") << std::numeric_limits<double>::quiet_NaN() << 1.0f;
    QTest::newRow("infinity is ignored") << std::numeric_limits<double>::infinity() << 1.0f;
    QTest::newRow("tiny is bounded") << 1e-12 << GLWidget::MaxScale;
    QTest::newRow("huge is bounded") << 1e12 << GLWidget::MinScale;
}

void TestGLWidget::zoom()
{
    QFETCH(double, zoom);
    QFETCH(float, scale);
    view->setZoom(zoom);
    QCOMPARE(view->getScale(), scale);
    // The tolerances here grow or shrink with the expected value, because an absolute one would
    // mean nothing at the two limits.
    QVERIFY(near(float(view->getZoom()), 1.0f / scale, 1e-6f / scale));
    const auto m = currentMatrix(GL_PROJECTION_MATRIX);
    QVERIFY(near(m[0], 2.0f * scale / 400.0f, 1e-6f * scale));
    // Index 10 holds the depth scale; it must remain a finite number even at the limits of the
    // zoom.
    QVERIFY(std::isfinite(m[10]));
}

void TestGLWidget::zoomStaysRecoverable()
{
    // 200 notches would multiply the scale by about 190 million, so the limit is reached long
    // before the loop ends.
    for (int i = 0; i < 200; ++i)
        wheel(view, 120);
    QCOMPARE(view->getScale(), GLWidget::MaxScale);
    wheel(view, -120);
    // A single notch back has to take effect at once: the turns beyond the limit must not be
    // counted up.
    QVERIFY(view->getScale() < GLWidget::MaxScale);
    for (int i = 0; i < 400; ++i)
        wheel(view, -120);
    QCOMPARE(view->getScale(), GLWidget::MinScale);
    wheel(view, 120);
    QVERIFY(view->getScale() > GLWidget::MinScale);
    view->setZoom(1.0);
    QCOMPARE(view->getScale(), 1.0f);
}

void TestGLWidget::rotationInWholeDegrees()
{
    view->setRotation(12.7, -33.9, 45.2);
    const auto r = view->getCamera().getRotation();
    QCOMPARE(r[0], 12.0f);
    // The fraction is cut off towards zero; rounding down would give −34.
    QCOMPARE(r[1], -33.0f);
    QCOMPARE(r[2], 45.0f);
}

void TestGLWidget::clickPicksInSelectionMode()
{
    auto v = addVolume(w->context);
    view->setRotation(0, 0, 0);
    view->renderFrame();
    w->context.getSelection().setSelectionMode(true);
    click(view, QPointF(190, 170));
    QVERIFY(v->isSelected());
    QCOMPARE(int(w->context.getViewInputState().getSelectedObjects().size()), 1);
    // A second click on a selected object takes it out of the selection again.
    click(view, QPointF(190, 170));
    QVERIFY(!v->isSelected());
    // A click beside the volume must not select it.
    click(view, QPointF(20, 20));
    QVERIFY(!v->isSelected());

    // The default view, tilted and turned: the box still lies under the centre.
    view->setRotation(-60, 0, 30);
    click(view, QPointF(200, 150));
    QVERIFY(v->isSelected());
}

void TestGLWidget::dragOrShiftClickDoesNotPick()
{
    auto v = addVolume(w->context);
    view->setRotation(0, 0, 0);
    view->renderFrame();
    w->context.getSelection().setSelectionMode(true);
    mouse(view, QEvent::MouseButtonPress, QPointF(190, 170), Qt::LeftButton, Qt::LeftButton);
    // One pixel of movement is enough to make this a drag.
    mouse(view, QEvent::MouseMove, QPointF(191, 170), Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, QPointF(191, 170), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!v->isSelected());
    // The same events did turn the scene, so the missing selection is not due to lost events.
    QVERIFY(!near(view->getCamera().getRotation()[1], 0.0f, 1e-4f));

    // Puts the face back under the pointer, so the next clicks would hit it if they picked.
    view->setRotation(0, 0, 0);
    click(view, QPointF(190, 170), Qt::ShiftModifier);
    QVERIFY(!v->isSelected());
    // A right click at the same point must not pick either.
    mouse(view, QEvent::MouseButtonPress, QPointF(190, 170), Qt::RightButton, Qt::RightButton);
    mouse(view, QEvent::MouseButtonRelease, QPointF(190, 170), Qt::RightButton, Qt::NoButton);
    QVERIFY(!v->isSelected());
}

void TestGLWidget::clickWithSelectionModeOffDoesNothing()
{
    auto v = addVolume(w->context);
    view->setRotation(0, 0, 0);
    click(view, QPointF(190, 170));
    QVERIFY(!v->isSelected());
    // The earlier click does not linger: switching the mode on and releasing
    // a right button picks nothing.
    w->context.getSelection().setSelectionMode(true);
    mouse(view, QEvent::MouseButtonRelease, QPointF(190, 170), Qt::RightButton, Qt::NoButton);
    QVERIFY(!v->isSelected());
}

// A click, a drag or a wheel turn in one window while the other window's
// context is current acts on its own view only.
void TestGLWidget::twoWindowsKeepTheirOwnState()
{
    ViewWindow other;
    QVERIFY(QTest::qWaitForWindowExposed(&other.window));
    GLWidget *second = other.view;
    auto mine = addVolume(w->context);
    auto theirs = addVolume(other.context);
    view->setRotation(0, 0, 0);
    second->setRotation(0, 0, 0);
    // The second view shows its volume 150 pixels further right, so that a
    // pick through the wrong view's matrices misses.
    second->getCamera().setPan(150, 0);
    view->renderFrame();
    second->renderFrame();
    // Both contexts are in selection mode, so a pick that reached the wrong document would show.
    w->context.getSelection().setSelectionMode(true);
    other.context.getSelection().setSelectionMode(true);

    second->makeCurrent();
    const auto secondProjection = currentMatrix(GL_PROJECTION_MATRIX);
    const auto secondModelview = currentMatrix(GL_MODELVIEW_MATRIX);
    // The other window may paint between the press and the release.
    mouse(view, QEvent::MouseButtonPress, QPointF(190, 170), Qt::LeftButton, Qt::LeftButton);
    // Makes the wrong context current just before the release, so the view has to switch to its
    // own before it picks.
    second->makeCurrent();
    mouse(view, QEvent::MouseButtonRelease, QPointF(190, 170), Qt::LeftButton, Qt::NoButton);
    QVERIFY(mine->isSelected());
    QVERIFY(!theirs->isSelected());

    second->makeCurrent();
    wheel(view, 120);
    drag(view, QPointF(200, 150), QPointF(240, 150), Qt::LeftButton);
    second->makeCurrent();
    const auto p = currentMatrix(GL_PROJECTION_MATRIX);
    const auto m = currentMatrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 16; ++i) {
        // Exact equality is right here, as nothing may have written to the second view's matrices
        // at all.
        QCOMPARE(p[size_t(i)], secondProjection[size_t(i)]);
        QCOMPARE(m[size_t(i)], secondModelview[size_t(i)]);
    }
    QCOMPARE(second->getScale(), 1.0f);

    // And the other way round.
    mouse(second, QEvent::MouseButtonPress, QPointF(340, 170), Qt::LeftButton, Qt::LeftButton);
    view->makeCurrent();
    // Column 340 is 190 plus the pan of 150, the same point of the second volume.
    mouse(second, QEvent::MouseButtonRelease, QPointF(340, 170), Qt::LeftButton, Qt::NoButton);
    QVERIFY(theirs->isSelected());
    QVERIFY(mine->isSelected());
}

namespace {

// The order matters: the drags stand last, and the test recognises them by change >= LeftDrag.
enum Change { Rotation, Zoom, Key, Wheel, ShiftWheel, Axis, Scene, LeftDrag, RightDrag, ShiftRightDrag, ShiftLeftDrag };

// The i-th of a run of changes of that kind. The moves of a drag are posted,
// as the window system's arrive, all before the next turn of the loop.
void applyChange(GLWidget *view, int change, int i)
{
    // The eighth position is (256, 182), where the test later releases the button.
    const QPointF to(200 + 7 * i, 150 + 4 * i);
    const Qt::KeyboardModifiers shift =
        change == ShiftRightDrag || change == ShiftLeftDrag ? Qt::ShiftModifier : Qt::NoModifier;
    const Qt::MouseButton button = change == LeftDrag || change == ShiftLeftDrag ? Qt::LeftButton : Qt::RightButton;
    // Most kinds give a different state for each i, so a frame drawn too early would not match the
    // final one. The drags share the default branch.
    switch (change) {
    case Rotation: view->setRotation(10 * i, 0, 0); break;
    case Zoom: view->setZoom(1.0 + 0.1 * i); break;
    case Key: view->increaseTranslateX(); break;
    case Wheel: wheel(view, 120); break;
    case ShiftWheel: wheel(view, 120, Qt::ShiftModifier); break;
    case Axis: view->setShowAxis(i % 2 == 0); break;
    case Scene: view->sceneChanged(); break;
    default:
        QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseMove, to, view->mapToGlobal(to.toPoint()),
                                                          Qt::NoButton, button, shift));
    }
}

} // namespace

void TestGLWidget::changesInOneTurnDrawOneFrame_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("movesScene");
    // The second value tells whether the modelview matrix changes. Zooming changes the projection,
    // and a lamp, axis or scene change leaves both the camera's rotation and its position alone.
    QTest::newRow("rotation") << int(Rotation) << true;
    QTest::newRow("zoom") << int(Zoom) << false;
    QTest::newRow("key") << int(Key) << true;
    QTest::newRow("wheel") << int(Wheel) << false;
    QTest::newRow("shift wheel") << int(ShiftWheel) << false;
    QTest::newRow("axis") << int(Axis) << false;
    QTest::newRow("scene changed") << int(Scene) << false;
    QTest::newRow("left drag") << int(LeftDrag) << true;
    QTest::newRow("right drag") << int(RightDrag) << true;
    QTest::newRow("shift right drag") << int(ShiftRightDrag) << true;
    QTest::newRow("shift left drag") << int(ShiftLeftDrag) << false;
}

// However many changes arrive in one turn of the event loop, the view draws
// one frame, and that frame shows the state after the last of them.
void TestGLWidget::changesInOneTurnDrawOneFrame()
{
    QFETCH(int, change);
    QFETCH(bool, movesScene);
    auto object = boost::make_shared<TestObject>(Util::Vector3D(-20, -20, -10), 40.0);
    std::vector<std::array<float, 16>> drawn;
    // The object is drawn once per frame, so the number of entries is the number of frames, and
    // each entry holds the matrix that frame used.
    object->onDraw = [&drawn]() { drawn.push_back(currentMatrix(GL_MODELVIEW_MATRIX)); };
    w->context.getDocument().addObject(object);
    view->update();
    QTRY_VERIFY(!drawn.empty());
    // Gives frames still pending from the start time to finish, so they are not counted with the
    // changes.
    QTest::qWait(30);
    const std::array<float, 16> before = drawn.back();
    drawn.clear();

    const bool dragging = change >= LeftDrag;
    const Qt::KeyboardModifiers shift =
        change == ShiftRightDrag || change == ShiftLeftDrag ? Qt::ShiftModifier : Qt::NoModifier;
    const Qt::MouseButton button = change == LeftDrag || change == ShiftLeftDrag ? Qt::LeftButton : Qt::RightButton;
    // The press is sent directly, ahead of the posted moves, so that they arrive as part of a
    // drag.
    if (dragging)
        mouse(view, QEvent::MouseButtonPress, QPointF(200, 150), button, button, shift);
    for (int i = 1; i <= 8; ++i)
        applyChange(view, change, i);
    // A change may only ask for a repaint; drawing within the call would already have added an
    // entry.
    QVERIFY2(drawn.empty(), qPrintable(QString("%1 frames drawn at once").arg(drawn.size())));
    QTRY_COMPARE(int(drawn.size()), 1);
    // A second frame could come late, so the count is checked again after a pause.
    QTest::qWait(50);
    QCOMPARE(int(drawn.size()), 1);
    if (dragging)
        mouse(view, QEvent::MouseButtonRelease, QPointF(256, 182), button, Qt::NoButton, shift);

    // The frame drawn now, of the same state, is the one the loop drew.
    view->renderFrame();
    QCOMPARE(int(drawn.size()), 2);
    // The loop's frame and a fresh one of the final state use the same matrix, so the loop's frame
    // was not drawn from an earlier step.
    QCOMPARE(drawn[0], drawn[1]);
    QCOMPARE(drawn[0] != before, movesScene);
}

void TestGLWidget::framesThatMayBeLongShowTheWaitCursor_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("onDemand");
    QTest::addColumn<bool>("waits");
    QTest::newRow("scene changed, paint") << "scene" << false << true;
    QTest::newRow("scene changed, frame on demand") << "scene" << true << true;
    QTest::newRow("long frame, paint") << "long" << false << true;
    QTest::newRow("long frame, frame on demand") << "long" << true << true;
    QTest::newRow("quick frames, paint") << "quick" << false << false;
    QTest::newRow("quick frames, frame on demand") << "quick" << true << false;
}

// The first frame after the scene changed and the frame after a long one
// show the wait cursor while they draw; quick frames leave the cursor alone.
void TestGLWidget::framesThatMayBeLongShowTheWaitCursor()
{
    QFETCH(QString, before);
    QFETCH(bool, onDemand);
    QFETCH(bool, waits);
    auto object = boost::make_shared<TestObject>();
    std::vector<int> cursors;
    unsigned long sleepMs = 0;
    // Looks at the cursor while the frame is being drawn, the only time it should be changed; −1
    // stands for no override. The sleep is read at each draw, so the test can make single frames
    // slow.
    object->onDraw = [&]() {
        const QCursor *c = QGuiApplication::overrideCursor();
        cursors.push_back(c ? int(c->shape()) : -1);
        QThread::msleep(sleepMs);
    };
    w->context.getDocument().addObject(object);
    // The first frame uses up the wait cursor due after adding the object; the second is quick and
    // leaves the view in its resting state.
    view->renderFrame();
    view->renderFrame();
    QTest::qWait(30);
    if (before == "scene") {
        view->sceneChanged();
    } else if (before == "long") {
        // Well over the limit, so that this frame surely counts as long.
        sleepMs = (unsigned long)(GLWidget::LongFrameMs) + 100;
        view->renderFrame();
        // The frame under test is quick itself; it shows the wait cursor because the one before it
        // was long.
        sleepMs = 0;
        view->update();
    } else {
        view->setRotation(10, 0, 0);
    }
    // Drops the entries of the preparation, so the next one belongs to the frame under test.
    cursors.clear();

    if (onDemand)
        view->renderFrame();
    else
        QTRY_VERIFY(!cursors.empty());
    QCOMPARE(int(cursors.size()), 1);
    QCOMPARE(cursors[0], waits ? int(Qt::WaitCursor) : -1);
    // The override has to be taken back when the frame ends, or the whole application would keep
    // the wait cursor.
    QVERIFY(!QGuiApplication::overrideCursor());

    // Only that one frame: the next quick one leaves the cursor alone.
    QTest::qWait(30);
    cursors.clear();
    view->renderFrame();
    QCOMPARE(cursors, std::vector<int>{-1});
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestGLWidget)
#include "tst_glwidget.moc"
