// test: needs-display
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"

#include "glcontext.h"
#include "glfeedback.h"
#include "painteraccess.h"
#include "volumes.h"

#include <GL/gl.h>

#include <QBitArray>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QtTest>

#include <memory>

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;
using Model::Automaton::TotalVolumePainterTestAccess;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;

typedef boost::shared_ptr<TotalVolume> VolumePtr;

namespace {

// Width and height of the square framebuffer in pixels. Image rows count from the top and window
// rows from the bottom, so window row y is image row Size − 1 − y.
const int Size = 256;
const int Half = 2001;   // alpha 0.5

// Read before and after a call to see that each matrix pushed was popped again. A leftover entry
// would shift what is drawn next and in time overflow the stack.
GLint stackDepth()
{
    GLint d = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d);
    return d;
}

QBitArray allSet(unsigned w, unsigned h)
{
    return QBitArray(int(w * h), true);
}

} // namespace

class TestTotalVolumePainterGl : public GlTestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a test that ends early
    // leaves no changed state behind for the next one, as far as it is set here.
    void init();

    void nothingDrawnWithoutDrawOrWhileSuspended();
    void facesAtThePosition();
    void edgeOverlay();
    void emptyOutlinesOnlyWithEdges();
    void masksAboveAndBelow();
    void otherSurfacesStillDrawMasks_data();
    void otherSurfacesStillDrawMasks();
    void selectionBoxIgnoresTheCut();
    void edgesShowOverTheirFaces();
    void translucentFacesBlend();
    void smoothSurfaceColours_data();
    void smoothSurfaceColours();
    void oneFrameOfEachMode_data();
    void oneFrameOfEachMode();

private:
    void initGl() override;
    void drawFrame(const VolumePtr &v, bool edges);
    QImage frame();

    // Bound once in initGl and then the target of the drawing; frame reads the pixels back from
    // it.
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

void TestTotalVolumePainterGl::initGl()
{
    // The depth attachment is asked for explicitly; without it the depth test enabled in init
    // would have no buffer to work on.
    fbo.reset(new QOpenGLFramebufferObject(Size, Size, QOpenGLFramebufferObject::Depth));
    QVERIFY(fbo->bind());
    QVERIFY(MaterialFactory::instance()->addMaterial(Material(Half, "Half", 1, 1, 0.3f, 0.2f, 0.4f, 0.6f, 0.5f)));
}

// The view's state: depth test, back faces culled, blend function set,
// lighting off so that colours can be read back as they are.
void TestTotalVolumePainterGl::init()
{
    setPixelProjection(Size, Size);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Paints one frame into an empty framebuffer. A volume not yet built is built by this paint, so
// callers may leave out rebuild. glFinish waits until the drawing is done before the pixels are
// read.
void TestTotalVolumePainterGl::drawFrame(const VolumePtr &v, bool edges)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    v->getPainter().paint(true, edges);
    glFinish();
}

QImage TestTotalVolumePainterGl::frame()
{
    return fbo->toImage();
}

void TestTotalVolumePainterGl::nothingDrawnWithoutDrawOrWhileSuspended()
{
    VolumePtr v = makeSubstrate(10, 10, 10, 5);
    // With both masks set and edges asked for, there would be plenty to draw, so an empty capture
    // really shows that nothing was sent.
    v->setBottomMask(allSet(10, 10), 10, 10);
    v->setTopMask(allSet(10, 10), 10, 10);
    const GLint depth = stackDepth();
    auto prims = captureFeedback([&] { v->getPainter().paint(false, true); });
    QVERIFY(prims.empty());
    QCOMPARE(stackDepth(), depth);

    v->getPainter().setSuspended(true);
    prims = captureFeedback([&] { v->getPainter().paint(true, true); });
    QVERIFY(prims.empty());
    QCOMPARE(stackDepth(), depth);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

// Seen from +z with back faces culled, the box of 10 × 10 × 5 shows its 100
// top faces, shifted by the volume's position.
void TestTotalVolumePainterGl::facesAtThePosition()
{
    VolumePtr v = makeSubstrate(10, 10, 10, 5, 1, Util::Vector3D(100, 50, 0));
    v->getPainter().rebuild();
    const GLint depth = stackDepth();
    // Feedback returns the primitives after transformation and culling, in window coordinates.
    // With the pixel projection these equal the model's x and y, so the extent can be compared
    // with the position directly: 100 to 110 and 50 to 60.
    const auto prims = captureFeedback([&] { v->getPainter().paint(true, false); });
    QCOMPARE(stackDepth(), depth);
    QCOMPARE(countKind(prims, FeedbackPrimitive::Line), 0);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int polygons = 0;
    for (const auto &p : prims) {
        if (p.kind != FeedbackPrimitive::Polygon)
            continue;
        ++polygons;
        for (const auto &vx : p.vertices) {
            minX = std::min(minX, vx.position[0]);
            maxX = std::max(maxX, vx.position[0]);
            minY = std::min(minY, vx.position[1]);
            maxY = std::max(maxY, vx.position[1]);
            QCOMPARE(vx.color[0], 0.5f);
        }
    }
    // A quad may reach feedback split in two triangles.
    QVERIFY2(polygons == 100 || polygons == 200, qPrintable(QString::number(polygons)));
    QCOMPARE(minX, 100.0f);
    QCOMPARE(maxX, 110.0f);
    QCOMPARE(minY, 50.0f);
    QCOMPARE(maxY, 60.0f);

    // After painting, depth writes, blending and culling must be as init set them, since what is
    // drawn next relies on them.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    QVERIFY(depthWrites);
    QVERIFY(!glIsEnabled(GL_BLEND));
    QVERIFY(glIsEnabled(GL_CULL_FACE));
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

// The outline pass draws the opaque and translucent faces as lines, unlit,
// and leaves the polygon mode as it was.
void TestTotalVolumePainterGl::edgeOverlay()
{
    VolumePtr v = makeVolume(2, 1, 1, [](unsigned x, unsigned, unsigned) { return x == 0 ? 1 : Half; });
    v->getPainter().rebuild();
    // With culling on, only the outlines of faces turned to the viewer would come through.
    // Lighting is switched on to check that the outline pass, which draws unlit, turns it on
    // again.
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    const auto prims = captureFeedback([&] { v->getPainter().paint(true, true); });
    // 6 opaque and 6 translucent faces as outlines, 4 lines each.
    QCOMPARE(countKind(prims, FeedbackPrimitive::Line), 12 * 4);
    // The query writes two values, for front and back faces, so the array needs room for both.
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    QCOMPARE(mode[0], GLint(GL_FILL));
    QVERIFY(glIsEnabled(GL_LIGHTING));
    QVERIFY(!glIsEnabled(GL_POLYGON_OFFSET_LINE));
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

void TestTotalVolumePainterGl::emptyOutlinesOnlyWithEdges()
{
    VolumePtr v = makeVolume(3, 1, 1, [](unsigned x, unsigned, unsigned) { return x == 0 ? 1 : 0; });
    TotalVolumePainter &p = v->getPainter();
    p.setRenderEmptyVoxelOutlines(true);
    p.rebuild();
    glDisable(GL_CULL_FACE);
    auto lines = [&](bool edges) {
        return countKind(captureFeedback([&] { p.paint(true, edges); }), FeedbackPrimitive::Line);
    };
    // The filled cell gives 6 faces and the two empty ones 12, at 4 lines each: 72 lines. Without
    // the edge pass there are none, and the smooth surface shows no outlines even with it.
    QCOMPARE(lines(true), (6 + 12) * 4);
    QCOMPARE(lines(false), 0);
    p.setSurfaceAlgorithm(1);
    QCOMPARE(lines(true), 0);
    glEnable(GL_CULL_FACE);
}

// A mask larger than the volume covers only the volume's columns, five cells
// below (bottom) and above (top) it, in translucent green.
void TestTotalVolumePainterGl::masksAboveAndBelow()
{
    VolumePtr v = makeVolume(100, 50, 4, [](unsigned, unsigned, unsigned) { return 0; });
    // The mask has 200 × 200 bits, but the volume has 100 × 50 columns, so 5000 quads are
    // expected. All cells are empty, which means that any polygon captured belongs to a mask.
    v->setBottomMask(allSet(200, 200), 200, 200);
    QBitArray top(6 * 3, false);
    // Mask bits are stored column after column: the index is x · 3 + y for a mask 3 rows deep,
    // here 7. Counting row after row would give 1 · 6 + 2 = 8 and another cell.
    top.setBit(2 * 3 + 1);   // column x = 2, row y = 1
    v->setTopMask(top, 6, 3);
    v->getPainter().rebuild();
    glDisable(GL_DEPTH_TEST);
    const auto prims = captureFeedback([&] { v->getPainter().paint(true, false); });
    glEnable(GL_DEPTH_TEST);
    int bottom = 0, upper = 0;
    // The pixel projection maps z to a window depth of 0.5 − z/20000.
    const float bottomDepth = 0.5f + 5.0f / 20000.0f, topDepth = 0.5f - 9.0f / 20000.0f;
    float topMinX = 1e9f, topMinY = 1e9f;
    for (const auto &p : prims) {
        QCOMPARE(p.kind, FeedbackPrimitive::Polygon);
        const float z = p.vertices[0].position[2];
        QVERIFY(std::fabs(p.vertices[0].color[1] - 0.8f) < 1e-3f);
        QVERIFY(std::fabs(p.vertices[0].color[3] - 0.3f) < 1e-3f);
        if (std::fabs(z - bottomDepth) < 1e-6f) {
            ++bottom;
            for (const auto &vx : p.vertices)
                QVERIFY(vx.position[0] <= 100.0f && vx.position[1] <= 50.0f);
        } else if (std::fabs(z - topDepth) < 1e-6f) {
            ++upper;
            for (const auto &vx : p.vertices) {
                topMinX = std::min(topMinX, vx.position[0]);
                topMinY = std::min(topMinY, vx.position[1]);
            }
        } else {
            QFAIL(qPrintable(QString("polygon at depth %1").arg(z)));
        }
    }
    // 5000 quads, or twice as many triangles.
    QVERIFY2(bottom == 5000 || bottom == 10000, qPrintable(QString::number(bottom)));
    QVERIFY(upper == 1 || upper == 2);
    QCOMPARE(topMinX, 2.0f);
    QCOMPARE(topMinY, 1.0f);
}

// The smooth and the merged surface draw in place of the direct faces; the
// masks are drawn once in every mode, and the matrix stack is left as found.
void TestTotalVolumePainterGl::otherSurfacesStillDrawMasks_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::newRow("marching cubes") << 1;
    QTest::newRow("octree") << 2;
}

void TestTotalVolumePainterGl::otherSurfacesStillDrawMasks()
{
    QFETCH(int, algorithm);
    VolumePtr v = makeSubstrate(4, 4, 4, 2);
    v->setBottomMask(allSet(4, 4), 4, 4);
    TotalVolumePainter &p = v->getPainter();
    p.setSurfaceAlgorithm(algorithm);
    p.rebuild();
    // Marching cubes counts triangles, which reach feedback one to one. The octree counts quads,
    // which may arrive as two triangles each.
    const size_t surface = algorithm == 1 ? p.getMarchingCubeSurface().triangleCount()
                                          : p.getOctreeSurface().getOpaqueFaces().size();
    QVERIFY(surface > 0);
    const GLint depth = stackDepth();
    // Culling is off so that the captured polygons can be compared with the size of the whole
    // surface and not just the part facing the viewer.
    glDisable(GL_CULL_FACE);
    const auto prims = captureFeedback([&] { p.paint(true, false); });
    glEnable(GL_CULL_FACE);
    QCOMPARE(stackDepth(), depth);
    int masks = 0, others = 0;
    for (const auto &q : prims) {
        if (q.kind != FeedbackPrimitive::Polygon)
            continue;
        // Masks are told apart by their alpha of 0.3; the surface of the substrate is opaque. A
        // second drawing of the 16 mask cells as quads would look like 32 triangles, so the count
        // alone does not separate those two cases.
        ++(std::fabs(q.vertices[0].color[3] - 0.3f) < 1e-3f ? masks : others);
    }
    QVERIFY2(masks == 16 || masks == 32, qPrintable(QString::number(masks)));
    // Quads may reach the rasteriser as two triangles.
    QVERIFY2(size_t(others) == surface || (algorithm == 2 && size_t(others) == 2 * surface),
             qPrintable(QString("%1 of %2").arg(others).arg(surface)));
}

// Picking hits the whole box, whatever the cut and the cells.
void TestTotalVolumePainterGl::selectionBoxIgnoresTheCut()
{
    VolumePtr v = makeVolume(10, 20, 30, [](unsigned, unsigned, unsigned) { return 0; }, Util::Vector3D(5, 6, 7));
    // The cut keeps a single cell and there is no filled cell at all, yet the box must span 10 ×
    // 20 from (5, 6): x 5 to 15 and y 6 to 26.
    v->getPainter().setCutLimits({{0, 0, 0}}, {{1, 1, 1}});
    v->getPainter().rebuild();
    glDisable(GL_CULL_FACE);
    const GLint depth = stackDepth();
    const auto prims = captureFeedback([&] { v->getPainter().drawForSelection(); });
    glEnable(GL_CULL_FACE);
    QCOMPARE(stackDepth(), depth);
    const int n = countKind(prims, FeedbackPrimitive::Polygon);
    QVERIFY2(n == 6 || n == 12, qPrintable(QString::number(n)));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto &p : prims)
        for (const auto &vx : p.vertices) {
            minX = std::min(minX, vx.position[0]);
            maxX = std::max(maxX, vx.position[0]);
            minY = std::min(minY, vx.position[1]);
            maxY = std::max(maxY, vx.position[1]);
        }
    QCOMPARE(minX, 5.0f);
    QCOMPARE(maxX, 15.0f);
    QCOMPARE(minY, 6.0f);
    QCOMPARE(maxY, 26.0f);
}

// Face-on, the outline lies exactly in its face's plane; it shows all along
// the border only because it is pulled forward.
void TestTotalVolumePainterGl::edgesShowOverTheirFaces()
{
    VolumePtr v = makeVolume(1, 1, 1, [](unsigned, unsigned, unsigned) { return 1; });
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(28, 28, 0);
    glScalef(200, 200, 1);
    // Builds the faces first, without drawing. The red edge colour is written into the finished
    // lists, so it has to come after the build and before a drawing paint, which does not build
    // again.
    v->getPainter().paint(false, false);
    TotalVolumePainterTestAccess::setEdgeColor(v->getPainter(), 1, 0, 0);
    drawFrame(v, true);
    const QImage img = frame();
    // The +z face spans pixels 28 … 227; its border column x = 28.
    int red = 0;
    // Rows 40 to 215 are 176 pixels and stay clear of the corners. One missing pixel means that
    // the face won over its outline at that depth.
    for (int y = 40; y < 216; ++y) {
        const QRgb c = img.pixel(28, Size - 1 - y);
        red += qRed(c) > 200 && qGreen(c) < 60 ? 1 : 0;
    }
    QCOMPARE(red, 176);
    const QRgb inside = img.pixel(128, 128);
    QVERIFY(qAbs(qRed(inside) - 128) <= 2 && qAbs(qGreen(inside) - 128) <= 2);
}

void TestTotalVolumePainterGl::translucentFacesBlend()
{
    VolumePtr v = makeVolume(1, 1, 1, [](unsigned, unsigned, unsigned) { return Half; });
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(28, 28, 0);
    glScalef(200, 200, 1);
    drawFrame(v, false);
    // Half of each colour over black gives 0.1, 0.2 and 0.3, or about 26, 51 and 77 of 255. Only
    // the front face may add to it: with the back face blended in below, red would be 0.15, about
    // 38.
    const QRgb c = frame().pixel(128, 128);
    // (0.2, 0.4, 0.6) at alpha 0.5 over black.
    QVERIFY2(qAbs(qRed(c) - 26) <= 2 && qAbs(qGreen(c) - 51) <= 2 && qAbs(qBlue(c) - 77) <= 2,
             qPrintable(QString("%1 %2 %3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c))));
    QVERIFY(!glIsEnabled(GL_BLEND));
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

// The smooth surface takes each vertex's colour from the registry, alpha
// left out; a material the registry lacks keeps the colour in effect.
void TestTotalVolumePainterGl::smoothSurfaceColours_data()
{
    QTest::addColumn<int>("material");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("Si") << 1 << QColor::fromRgbF(0.5, 0.5, 0.5, 1);
    QTest::newRow("translucent, drawn opaque") << Half << QColor::fromRgbF(0.2, 0.4, 0.6, 1);
    QTest::newRow("unknown id") << 77 << QColor::fromRgbF(1, 0, 0, 1);
}

void TestTotalVolumePainterGl::smoothSurfaceColours()
{
    QFETCH(int, material);
    QFETCH(QColor, expected);
    VolumePtr v = makeVolume(1, 1, 1, [=](unsigned, unsigned, unsigned) { return material; });
    v->getPainter().setSurfaceAlgorithm(1);
    v->getPainter().rebuild();
    // Sets red as the colour in effect. The row with the unknown id expects exactly this colour,
    // while the other rows show that the registry's colour replaces it.
    glColor4f(1, 0, 0, 1);
    glDisable(GL_CULL_FACE);
    const auto prims = captureFeedback([&] { v->getPainter().paint(true, false); });
    glEnable(GL_CULL_FACE);
    // A single filled cell touches eight marching cubes, and each cuts off one corner with one
    // triangle, so the surface is a closed body of 8 triangles. Culling is off to capture both
    // halves.
    QCOMPARE(countKind(prims, FeedbackPrimitive::Polygon), 8);
    for (const auto &q : prims)
        for (const auto &vx : q.vertices) {
            QVERIFY(std::fabs(vx.color[0] - float(expected.redF())) < 1e-3f);
            QVERIFY(std::fabs(vx.color[1] - float(expected.greenF())) < 1e-3f);
            QVERIFY(std::fabs(vx.color[2] - float(expected.blueF())) < 1e-3f);
            QVERIFY(std::fabs(vx.color[3] - 1.0f) < 1e-3f);
        }
}

// A film of one cell on z = 0, seen from above at 50 pixels per cell: every
// mode covers its middle in the material's colour; the smooth surface rounds
// the film's corners off; a cut leaves the cut-away part empty.
void TestTotalVolumePainterGl::oneFrameOfEachMode_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("cornerCovered");
    QTest::newRow("direct") << 0 << false << true;
    QTest::newRow("marching cubes") << 1 << false << false;
    QTest::newRow("octree") << 2 << false << true;
    QTest::newRow("direct, cut") << 0 << true << true;
    QTest::newRow("marching cubes, cut") << 1 << true << false;
    QTest::newRow("octree, cut") << 2 << true << true;
}

void TestTotalVolumePainterGl::oneFrameOfEachMode()
{
    QFETCH(int, algorithm);
    QFETCH(bool, cut);
    QFETCH(bool, cornerCovered);
    VolumePtr v = makeSubstrate(4, 4, 3, 1);
    TotalVolumePainter &p = v->getPainter();
    p.setSurfaceAlgorithm(algorithm);
    if (cut)
        p.setCutLimits({{0, 0, 0}}, {{2, 4, 3}});
    p.rebuild();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(28, 28, 0);
    glScalef(50, 50, 1);
    drawFrame(v, false);
    const QImage image = frame();
    auto at = [&](int x, int y) { return QColor(image.pixel(x, Size - 1 - y)); };
    // A colour of 0.5 is 127.5 of 255 and may be stored as 127 or 128, hence the tolerance of 1.
    const QColor grey(127, 127, 127);
    auto isGrey = [&](const QColor &c) {
        return std::abs(c.red() - grey.red()) <= 1 && std::abs(c.green() - grey.green()) <= 1 &&
               std::abs(c.blue() - grey.blue()) <= 1;
    };
    // Pixel (60, 128) lies at x = 0.64, y = 2 in cells, inside the film with or without the cut.
    // Pixel (30, 30) is 0.04 cells from the corner, where only square faces reach. Pixel (178,
    // 128) is at x = 3, in the part the cut removes.
    QVERIFY2(isGrey(at(60, 128)), qPrintable(at(60, 128).name()));
    QCOMPARE(at(10, 10), QColor(Qt::black));
    QCOMPARE(isGrey(at(30, 30)), cornerCovered);
    QCOMPARE(isGrey(at(178, 128)), !cut);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

// Starts a full GUI application, which the OpenGL context needs.
QTEST_MAIN(TestTotalVolumePainterGl)
#include "tst_totalvolumepainter_gl.moc"
