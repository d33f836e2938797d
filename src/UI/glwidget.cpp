/*
 * Draws the document with OpenGL and turns mouse, wheel and key input into changes of the camera,
 * the lamps and the scale. The handlers mostly store state and ask for a repaint; paintGL then
 * builds the whole frame from that state. The scale acts through the projection, which resizeGL
 * sets up, so a new scale shows only after resizeGL has run. Frames on screen pass through glDraw
 * while renderFrame calls paintGL itself; both time the frame, and that time helps decide whether
 * the next one shows the busy cursor.
 */
#include "UI/glwidget.h"

#include "Core/operationcontext.h"
#include "Model/document.h"
#include "Util/busycursor.h"
#include "Util/colortable.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

// The arc tangent of 1 is a quarter of pi.
const double Pi = 4.0 * std::atan(1.0);

// Double buffer, depth, RGBA, alpha and direct rendering; no accumulation,
// stencil, stereo, overlay or sample buffers.
QGLFormat viewFormat()
{
    return QGLFormat(QGL::FormatOptions(0x0370008F), 0);
}

// Compares the whole button set, so left and right held together satisfy neither this test nor
// rightOnly, and the mouse handlers then take none of their branches.
bool leftOnly(Qt::MouseButtons b)
{
    return b == Qt::MouseButtons(Qt::LeftButton);
}

bool rightOnly(Qt::MouseButtons b)
{
    return b == Qt::MouseButtons(Qt::RightButton);
}

} // namespace

GLWidget::GLWidget(QWidget *parent, Core::OperationContext &ctx)
    : QGLWidget(viewFormat(), parent),
      lighting(300.0f, float(Pi / 3.0), float(Pi / 4.0)),
      scale(1.0f),
      showAxis(true),
      lightingOn(true),
      renderObjects(true),
      renderEdges(false),
      renderGrid(false),
      snapToGrid(false),
      grid(0.0f, 0.0f, 0.0f, 0.0f, 10.0f),
      context(ctx),
      pressed(false),
      clickCandidate(false),
      sceneDirty(false),
      lastFrameMs(0)
{
    // format() tells what the system granted, which may be less than viewFormat() asked for. A
    // missing feature is only logged and the view carries on.
    const QGLFormat granted = format();
    if (!granted.doubleBuffer())
        qWarning() << "UI/glwidget" << __LINE__ << Q_FUNC_INFO << "Could not get double buffer; results will be suboptimal";
    if (!granted.alpha())
        qWarning() << "UI/glwidget" << __LINE__ << Q_FUNC_INFO << "Could not get alpha channel; results will be suboptimal";
    if (!granted.depth())
        qWarning() << "UI/glwidget" << __LINE__ << Q_FUNC_INFO << "Could not get depth buffer; results will be suboptimal";
    if (!granted.rgba())
        qWarning() << "UI/glwidget" << __LINE__ << Q_FUNC_INFO << "Could not get rgba mode; results will be suboptimal";
    if (!granted.directRendering())
        qWarning() << "UI/glwidget" << __LINE__ << Q_FUNC_INFO << "Could not get direct rendering; results will be suboptimal";

    // The shortcuts belong to the window; a view without one keeps them itself.
    QWidget *owner = parent ? parent : this;
    // Keys and handlers pair up by index, so both arrays must keep the same order: Q, W, E move
    // the scene by +5 along X, Y, Z and A, S, D by -5.
    const Qt::Key keys[6] = {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_A, Qt::Key_S, Qt::Key_D};
    void (GLWidget::*handlers[6])() = {&GLWidget::increaseTranslateX, &GLWidget::increaseTranslateY,
                                       &GLWidget::increaseTranslateZ, &GLWidget::decreaseTranslateX,
                                    &GLWidget::decreaseTranslateY, &GLWidget::decreaseTranslateZ};
    for (int i = 0; i < 6; ++i) {
        shortcuts[i] = new QShortcut(QKeySequence(keys[i]), owner);
        connect(shortcuts[i], &QShortcut::activated, this, handlers[i]);
    }

    // Moves now arrive with no button held too, which is why mouseMoveEvent checks pressed first.
    setMouseTracking(true);
}

GLWidget::~GLWidget() = default;

void GLWidget::setShowAxis(bool on)
{
    showAxis = on;
    update();
}

// Unlike setShowAxis, this and the render setters below request no repaint; the new value shows
// with the next frame.
void GLWidget::setLighting(bool on)
{
    lightingOn = on;
}

void GLWidget::setRenderObjects(bool on)
{
    renderObjects = on;
}

void GLWidget::setRenderObjectEdges(bool on)
{
    renderEdges = on;
}

void GLWidget::setRenderGrid(bool on)
{
    renderGrid = on;
}

void GLWidget::setSnapToGrid(bool on)
{
    snapToGrid = on;
}

void GLWidget::setRotation(double x, double y, double z)
{
    // The camera's setters need this view's context. The angles are cut to whole degrees towards
    // zero, so 29.9 becomes 29.
    makeCurrent();
    camera.setRotationAngles(int(x), int(y), int(z));
    update();
}

// Changes the number alone. Callers must run resizeGL afterwards to bring the projection and the
// trackball's pan scale into line, as setZoom and wheelEvent do.
void GLWidget::setScale(float s)
{
    // Bounded, so that a zoom that went too far can always be undone.
    scale = std::min(std::max(s, MinScale), MaxScale);
}

// Zoom is the inverse of scale, in scene units per pixel: a zoom of 0.5 gives scale 2, if the
// limits allow it. Zero, negative, infinite and NaN values are ignored, which also keeps the
// division below defined.
void GLWidget::setZoom(double zoom)
{
    if (!std::isfinite(zoom) || !(zoom > 0.0))
        return;
    setScale(float(1.0 / zoom));
    makeCurrent();
    resizeGL(width(), height());
    update();
}

double GLWidget::getZoom() const
{
    return 1.0f / scale;
}

// Makes the context current so that the caller can use the camera's setters at once. No repaint is
// requested here; getLighting works the same way.
Camera &GLWidget::getCamera()
{
    makeCurrent();
    return camera;
}

Lighting &GLWidget::getLighting()
{
    makeCurrent();
    return lighting;
}

QImage GLWidget::renderFrame(bool withAlpha)
{
    const Util::BusyCursor busy(frameMayBeLong());
    QElapsedTimer clock;
    clock.start();
    makeCurrent();
    paintGL();
    // Waits until OpenGL has finished drawing, so that the measured time covers the rendering and
    // not just the issuing of commands.
    glFinish();
    lastFrameMs = clock.elapsed();
    return grabFrameBuffer(withAlpha);
}

void GLWidget::sceneChanged()
{
    sceneDirty = true;
    update();
}

// Reading the answer also clears sceneDirty, so call it once per frame. The first frame after
// sceneChanged() counts as long whatever the last one took; later ones are judged by the last
// measured time.
bool GLWidget::frameMayBeLong()
{
    const bool mayBeLong = sceneDirty || lastFrameMs >= LongFrameMs;
    sceneDirty = false;
    return mayBeLong;
}

// Every frame on screen, from a paint event or a repaint, comes through here.
void GLWidget::glDraw()
{
    const Util::BusyCursor busy(frameMayBeLong());
    QElapsedTimer clock;
    clock.start();
    QGLWidget::glDraw();
    lastFrameMs = clock.elapsed();
}

void GLWidget::translateScene(float dx, float dy, float dz)
{
    makeCurrent();
    camera.translateAxisPosition(dx, dy, dz);
    update();
}

void GLWidget::increaseTranslateX()
{
    translateScene(5.0f, 0.0f, 0.0f);
}

void GLWidget::increaseTranslateY()
{
    translateScene(0.0f, 5.0f, 0.0f);
}

void GLWidget::increaseTranslateZ()
{
    translateScene(0.0f, 0.0f, 5.0f);
}

void GLWidget::decreaseTranslateX()
{
    translateScene(-5.0f, 0.0f, 0.0f);
}

void GLWidget::decreaseTranslateY()
{
    translateScene(0.0f, -5.0f, 0.0f);
}

void GLWidget::decreaseTranslateZ()
{
    translateScene(0.0f, 0.0f, -5.0f);
}

void GLWidget::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    makeCurrent();
    const float x = float(event->localPos().x());
    const float y = float(event->localPos().y());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const Qt::MouseButtons buttons = event->buttons();
    if (rightOnly(buttons) && !shift) {
        trackball.press(x, y, Trackball::PanMode);
    } else if (leftOnly(buttons) && !shift) {
        clickCandidate = true;
        trackball.press(x, y, Trackball::RotateMode);
    } else if (leftOnly(buttons) && shift) {
        // The lamp jumps to the pressed point at once, without waiting for a move.
        trackball.press(x, y, Trackball::LampMode);
        Trackball::Delta d;
        if (trackball.getDelta(d, Trackball::LampMode))
            lighting.setAngles(lighting.getCurrentLamp(), d.azimuth, d.elevation);
        lighting.uploadPositions();
    } else if (rightOnly(buttons) && shift) {
        trackball.press(x, y, Trackball::PanMode);
    }
    event->accept();
}

// A move whose buttons or Shift no longer match the mode of the press gets no
// delta from the trackball and changes nothing.
void GLWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    // Any move with a button down turns the click into a drag, so the release will not pick.
    clickCandidate = false;
    trackball.move(float(event->localPos().x()), float(event->localPos().y()));
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const Qt::MouseButtons buttons = event->buttons();
    Trackball::Delta d;
    if (rightOnly(buttons) && !shift) {
        if (trackball.getDelta(d, Trackball::PanMode))
            camera.addPan(d.dx, d.dy);
    } else if (leftOnly(buttons) && !shift) {
        if (trackball.getDelta(d, Trackball::RotateMode))
            camera.rotateAbout(d.axis, 2.0f * d.angle);
    } else if (leftOnly(buttons) && shift) {
        if (trackball.getDelta(d, Trackball::LampMode)) {
            makeCurrent();
            lighting.setAngles(lighting.getCurrentLamp(), d.azimuth, d.elevation);
            lighting.uploadPositions();
        }
    } else if (rightOnly(buttons) && shift) {
        if (trackball.getDelta(d, Trackball::PanMode))
            camera.moveAxisPositionInView(d.dx, d.dy);
    }
    // The state only: however many moves arrive before the next frame, it
    // shows the last.
    update();
    event->accept();
}

void GLWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any button ends the drag, even if another is still held; further moves are ignored
    // until the next press.
    pressed = false;
    Core::Selection &selection = context.getSelection();
    if (clickCandidate && selection.isSelectionMode()) {
        // The pick reads the viewport and matrices of the current context:
        // they must be this view's, as its last frame left them.
        makeCurrent();
        camera.apply();
        const bool hit = selection.pick(event->pos().x(), event->pos().y());
        clickCandidate = false;
        if (hit)
            update();
    }
    // A click is a press and release of the left button alone.
    clickCandidate = false;
}

void GLWidget::wheelEvent(QWheelEvent *event)
{
    const float dy = float(event->angleDelta().y());
    // Up and down steps are reciprocal: a delta of 120 gives 1.1 and -120 gives 1/1.1, so one step
    // each way restores the value unless a limit cut it. A delta of 0 gives 1.
    const float factor = dy > 0.0f ? 1.0f + dy / 1200.0f : 1.0f / (1.0f - dy / 1200.0f);
    makeCurrent();
    if (event->modifiers() & Qt::ShiftModifier) {
        const unsigned lamp = lighting.getCurrentLamp();
        // No upload is needed here, since paintGL uploads the lamp positions for each frame.
        lighting.setRadius(lamp, lighting.getRadius(lamp) * factor);
    } else {
        setScale(scale * factor);
        resizeGL(width(), height());
    }
    update();
    event->accept();
}

void GLWidget::initializeGL()
{
    initializeViewState(lighting);
    // Sets the starting view; angles set before the context is initialised are replaced.
    camera.setRotationAngles(-60, 0, 30);
}

void GLWidget::initializeViewState(Lighting &lighting)
{
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    lighting.setDefaults();
    lighting.uploadPositions();
    lighting.enableLamp(1);
    const GLfloat specular[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
    // Chosen before the tracking is enabled, so that glColor drives only the ambient and diffuse
    // colour of front faces and the specular values above stay as set.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

// Also called directly by setZoom and wheelEvent, so the context must already be current.
void GLWidget::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    const int depth = int(std::sqrt(2.0f) * float(std::max(w, h)));
    trackball.setPanScale(scale);
    trackball.resize(float(w), float(h));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The visible width is the pixel width divided by the scale: 800 by 600 pixels at scale 2 show
    // 400 by 300 units, centred on the origin.
    const float halfW = float(w) / scale * 0.5f;
    const float halfH = float(h) / scale * 0.5f;
    const float halfD = float(depth) / scale * 0.5f;
    glOrtho(-halfW, halfW, -halfH, halfH, -halfD, halfD);
    // Later matrix calls expect the modelview matrix to be the selected one.
    glMatrixMode(GL_MODELVIEW);
    grid.setExtent(-300.0f, -300.0f, 300.0f, 300.0f);
}

void GLWidget::paintGL()
{
    // The frame is drawn from this view's own camera and lamps, whatever
    // another window did to the context's state.
    camera.apply();
    lighting.uploadPositions();
    for (unsigned i = 1; i <= Lighting::MaxLamps; ++i) {
        if (lighting.isVisible(i))
            glEnable(GL_LIGHT0 + i - 1);
        else
            glDisable(GL_LIGHT0 + i - 1);
    }

    const Util::Vector4D bg = Util::ColorTable::getColor(Util::BackgroundColor, Util::ColorTable::getScheme());
    // Alpha is cleared to 0, so the background can come out transparent when renderFrame grabs the
    // alpha channel.
    glClearColor(float(bg.x), float(bg.y), float(bg.z), 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Set anew for each frame, because drawAxes leaves lighting enabled.
    if (lightingOn)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);

    if (renderGrid) {
        // The grid writes no depth, so it cannot hide objects drawn after it. Depth writes must
        // come back on, as the next frame's depth clear obeys this mask too.
        glDepthMask(GL_FALSE);
        grid.draw();
        glDepthMask(GL_TRUE);
    }

    context.getDocument().draw(renderObjects, renderEdges);

    if (showAxis) {
        const std::array<float, 3> a = camera.getAxisPosition();
        glMatrixMode(GL_MODELVIEW);
        // Cancels the axis position that camera.apply() put into the matrix, leaving rotation and
        // pan. With an axis position of (5, 0, 0) the scene moves by 5 along X and the axes do
        // not.
        glTranslatef(-a[0], -a[1], -a[2]);
        drawAxes();
        glTranslatef(a[0], a[1], a[2]);
    }
}

// The axes stay at the rotation centre while the axis position moves the scene.
void GLWidget::drawAxes()
{
    // Unlit, so the lines show their plain colours: X red, Y green, Z blue. Each axis is a shaft
    // of 50 units with two short strokes for the arrowhead.
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(50, 0, 0); glVertex3f(0, 0, 0);
    glVertex3f(50, 0, 0); glVertex3f(45, 0, 5);
    glVertex3f(50, 0, 0); glVertex3f(45, 0, -5);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0, 50, 0); glVertex3f(0, 0, 0);
    glVertex3f(0, 50, 0); glVertex3f(0, 45, 5);
    glVertex3f(0, 50, 0); glVertex3f(0, 45, -5);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0, 0, 50); glVertex3f(0, 0, 0);
    glVertex3f(0, 0, 50); glVertex3f(0, 5, 45);
    glVertex3f(0, 0, 50); glVertex3f(0, -5, 45);
    glEnd();
    glLineWidth(1.0f);
    glEnable(GL_LIGHTING);
}

} // namespace Ui
