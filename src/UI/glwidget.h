#ifndef UI_GLWIDGET_H
#define UI_GLWIDGET_H

#include "UI/camera.h"
#include "UI/grid.h"
#include "UI/lighting.h"
#include "UI/trackball.h"

#include <QGLWidget>
#include <QImage>

class QShortcut;

namespace Core {
class OperationContext;
}

namespace Ui {

// The OpenGL view of one main window: draws the window's document with the
// grid and the axes, turns drags into rotation, panning, axis and lamp moves,
// the wheel into zoom or lamp distance, and plain clicks into picks while the
// selection mode is on. Q, W, E and A, S, D move the scene ±5 along x, y, z.
//
// Every call that issues OpenGL outside paintGL makes this view's context
// current first, and paintGL loads the camera and the lamps itself, so with
// several windows open each view only ever acts on its own matrices.
//
// Changes ask for a repaint and never draw themselves: however many arrive
// in one turn of the event loop, the view draws one frame of the latest
// state, so slow frames cannot pile up. Only renderFrame draws on demand.
class GLWidget : public QGLWidget
{
    Q_OBJECT

public:
    // The zoom factor is kept within these bounds.
    static constexpr float MinScale = 1e-4f;
    static constexpr float MaxScale = 1e4f;

    GLWidget(QWidget *parent, Core::OperationContext &context);
    ~GLWidget() override;

    void setShowAxis(bool on);
    void setLighting(bool on);
    void setRenderObjects(bool on);
    void setRenderObjectEdges(bool on);
    void setRenderGrid(bool on);
    void setSnapToGrid(bool on);
    bool getShowAxis() const { return showAxis; }
    bool getLightingOn() const { return lightingOn; }
    bool getRenderObjects() const { return renderObjects; }
    bool getRenderObjectEdges() const { return renderEdges; }
    bool getRenderGrid() const { return renderGrid; }
    bool getSnapToGrid() const { return snapToGrid; }

    // Whole degrees, truncated toward zero.
    void setRotation(double x, double y, double z);
    // Scene units per pixel; a zoom that is not finite and positive is ignored.
    void setZoom(double zoom);
    double getZoom() const;
    float getScale() const { return scale; }

    Grid &getGrid() { return grid; }
    // Both make this view's context current, so that the camera's and the
    // lamps' own OpenGL calls land here.
    Camera &getCamera();
    Lighting &getLighting();

    // Draws a frame of the current state now and reads it back before any
    // buffer swap.
    QImage renderFrame(bool withAlpha = false);

    // A frame that took at least this long makes the next show the wait cursor.
    static constexpr qint64 LongFrameMs = 250;

    // The OpenGL state every frame of the view starts from, in the current
    // context: shading, blending, depth test, back-face culling, the default
    // lamps with lamp 1 on, and the material's specular and colour tracking.
    static void initializeViewState(Lighting &lighting);

public slots:
    // The document changed: repaints, with the wait cursor, since the first
    // frame of new geometry may be long.
    void sceneChanged();
    void increaseTranslateX();
    void increaseTranslateY();
    void increaseTranslateZ();
    void decreaseTranslateX();
    void decreaseTranslateY();
    void decreaseTranslateZ();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void glDraw() override;

private:
    // Whether the next frame shows the wait cursor; clears the scene change.
    bool frameMayBeLong();
    void drawAxes();
    void translateScene(float dx, float dy, float dz);
    void setScale(float s);

    Camera camera;
    Lighting lighting;
    float scale;
    bool showAxis;
    bool lightingOn;
    bool renderObjects;
    bool renderEdges;
    bool renderGrid;
    bool snapToGrid;
    Grid grid;
    Core::OperationContext &context;
    Trackball trackball;
    bool pressed;
    bool clickCandidate;
    bool sceneDirty;
    qint64 lastFrameMs;
    QShortcut *shortcuts[6];
};

} // namespace Ui

#endif
