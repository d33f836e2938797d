// test: needs-display
#include "Model/ModelExtraction/extractedmodel.h"

#include "glcontext.h"
#include "glfeedback.h"

#include <GL/gl.h>

#include <QtTest>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>

using Model::ModelExtraction::ExtractedModel;
using Model::ModelExtraction::RectangularCuboidEnvelope;

namespace {

// Feedback gives vertices in window coordinates; at this projection one model unit is one pixel,
// so the cell sizes below can be compared directly.
const int Size = 512;

// Window x and y ranges of the primitives' vertices.
struct Extent {
    // The ranges start inside out, so the first vertex sets both ends. With no vertex at all they
    // stay at 1e9 and -1e9, and the comparisons fail.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    void add(const FeedbackVertex &v)
    {
        minX = std::min(minX, v.position[0]);
        maxX = std::max(maxX, v.position[0]);
        minY = std::min(minY, v.position[1]);
        maxY = std::max(maxY, v.position[1]);
    }
};

} // namespace

// The extracted model as the view draws it: boxes in the colour cycle with
// dark outlines, in cell units with z scaled, shifted by the offset.
class tst_ExtractedModel : public GlTestCase
{
    Q_OBJECT

private slots:
    void boxesInTheColourCycle();
    void boxesInCellUnitsShiftedByTheOffset();

private:
    void initGl() override;
};

void tst_ExtractedModel::initGl()
{
    setPixelProjection(Size, Size);
    // Culled faces never reach the feedback buffer, so culling would lower the polygon count.
    // Lighting would replace the plain colours that the test compares.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}

void tst_ExtractedModel::boxesInTheColourCycle()
{
    std::vector<boost::shared_ptr<RectangularCuboidEnvelope>> list;
    for (int i = 0; i < 15; ++i)
        list.push_back(boost::make_shared<RectangularCuboidEnvelope>(10 * i, 10, 0, 5, 5, 5, 1));
    ExtractedModel model(list);
    QCOMPARE(model.getType(), 2);
    QVERIFY(!model.clone());

    for (bool selection : {false, true}) {
        // Every pass starts the cycle again.
        for (int pass = 0; pass < 2; ++pass) {
            const auto prims = captureFeedback([&] { selection ? model.drawForSelection() : model.draw(false, false); });
            // Each quad reaches the rasteriser as two triangles.
            QCOMPARE(countKind(prims, FeedbackPrimitive::Polygon), 15 * 6 * 2);
            // Each face is outlined by its own four lines, so an edge shared by two faces counts
            // twice: 15 boxes give 360 lines and 180 triangles.
            QCOMPARE(countKind(prims, FeedbackPrimitive::Line), 15 * 6 * 4);
            int polygon = 0;
            for (const auto &p : prims) {
                const auto &c = p.vertices[0].color;
                if (p.kind == FeedbackPrimitive::Line) {
                    QCOMPARE(c[0], 0.25f);
                    QCOMPARE(c[2], 0.25f);
                    continue;
                }
                float expected[3];
                // A box is 6 quads of 2 triangles, so triangles 0 to 11 take colour 0, 12 to 23
                // colour 1, and the last, 179, colour 14. This relies on boxes being drawn in list
                // order; lines skip the counter.
                ExtractedModel::cycleColor(unsigned(polygon / 12), expected);
                QCOMPARE(c[0], expected[0]);
                QCOMPARE(c[1], expected[1]);
                QCOMPARE(c[2], expected[2]);
                ++polygon;
            }
        }
    }
    float fifteenth[3];
    ExtractedModel::cycleColor(14, fifteenth);
    QCOMPARE(fifteenth[0], 1.0f);
    QCOMPARE(fifteenth[1], 0.0f);
    QCOMPARE(fifteenth[2], 0.0f);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

void tst_ExtractedModel::boxesInCellUnitsShiftedByTheOffset()
{
    ExtractedModel model({boost::make_shared<RectangularCuboidEnvelope>(2, 3, 8, 5, 6, 4, 4)});
    model.translate(Util::Vector3D(100, 40, 0));
    // Translations add up: 100 + 10 and 40 + 10 give the offset (110, 50).
    model.translate(Util::Vector3D(10, 10, 0));
    QCOMPARE(model.getOffset().x, 110.0);
    QCOMPARE(model.getOffset().y, 50.0);

    GLint depth = 0;
    // Taken before the first draw and compared after the last, so a matrix that draw pushes and
    // does not pop shows up.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    Extent top;
    for (const auto &p : captureFeedback([&] { model.draw(true, true); }))
        for (const auto &v : p.vertices)
            top.add(v);
    // The box starts at cell (2, 3) and is 5 by 6 cells: x runs from 2 + 110 = 112 to 117, y from
    // 3 + 50 = 53 to 59.
    QCOMPARE(top.minX, 112.0f);
    QCOMPARE(top.maxX, 117.0f);
    QCOMPARE(top.minY, 53.0f);
    QCOMPARE(top.maxY, 59.0f);

    // Turned so that window y is 300 - z: z is scaled by 0.35355246.
    glPushMatrix();
    glTranslatef(0, 300, 0);
    // The turn takes (x, y, z) to (x, -z, y), and the translation then adds 300 to y. The box
    // spans z 8 to 12, so its low side gives the larger window y, about 297.17, and its top about
    // 295.76.
    glRotatef(90, 1, 0, 0);
    Extent side;
    for (const auto &p : captureFeedback([&] { model.draw(true, true); }))
        for (const auto &v : p.vertices)
            side.add(v);
    glPopMatrix();
    QVERIFY(qAbs(side.maxY - (300.0f - 8 * 0.35355246f)) < 1e-3f);
    QVERIFY(qAbs(side.minY - (300.0f - 12 * 0.35355246f)) < 1e-3f);

    GLint after = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    QCOMPARE(after, depth);
}

QTEST_MAIN(tst_ExtractedModel)
#include "tst_extractedmodel.moc"
