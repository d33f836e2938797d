// test: needs-display
#include "UI/grid.h"
#include "Util/colortable.h"

#include "glcontext.h"
#include "glfeedback.h"

#include <GL/gl.h>

#include <QtTest>

#include <cmath>
#include <memory>
#include <limits>

using Ui::Grid;

// Checks Grid in two ways: layout() is pure arithmetic and is compared as numbers, while draw() is
// run inside a feedback capture and judged by the primitives it emits. The _data slots fill the
// tables that QtTest feeds, row by row, to the slot of the same name.
class TestGrid : public GlTestCase
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void nothingToDraw_data();
    void nothingToDraw();
    void fineSpacingIsBounded();
    void drawsTheLinesInTheGridColour();
    void zeroSpacingDrawsNothing();
};

void TestGrid::layout_data()
{
    QTest::addColumn<QVector<float>>("extent");
    QTest::addColumn<float>("spacing");
    QTest::addColumn<int>("linesX");
    QTest::addColumn<int>("linesY");
    QTest::addColumn<QVector<float>>("ends");   // x0, y0, x1, y1

    const QVector<float> view{-300, -300, 300, 300};
    // nx and ny count steps, so a direction has one line more: 600 / 10 = 60 steps give 61 lines.
    QTest::newRow("view, 10") << view << 10.0f << 61 << 61 << QVector<float>{-300, -300, 300, 300};
    QTest::newRow("view, 25") << view << 25.0f << 25 << 25 << QVector<float>{-300, -300, 300, 300};
    // The last line at 304 is not lost to the count taken before rounding.
    QTest::newRow("view, 8") << view << 8.0f << 77 << 77 << QVector<float>{-304, -304, 304, 304};
    QTest::newRow("view, 7") << view << 7.0f << 87 << 87 << QVector<float>{-301, -301, 301, 301};
    // Both ends move outwards to a multiple of the spacing: −5 goes to −8 and 17 to 20, which is
    // 28 / 4 = 7 steps and 8 lines.
    QTest::newRow("uneven") << QVector<float>{-5, 0, 17, 3} << 4.0f << 8 << 2 << QVector<float>{-8, 0, 20, 4};
    QTest::newRow("point") << QVector<float>{0, 0, 0, 0} << 10.0f << 1 << 1 << QVector<float>{0, 0, 0, 0};
}

void TestGrid::layout()
{
    QFETCH(QVector<float>, extent);
    QFETCH(float, spacing);
    QFETCH(int, linesX);
    QFETCH(int, linesY);
    QFETCH(QVector<float>, ends);
    Grid g(extent[0], extent[1], extent[2], extent[3], spacing);
    Grid::Layout l;
    QVERIFY(g.layout(l));
    QCOMPARE(l.nx + 1, linesX);
    QCOMPARE(l.ny + 1, linesY);
    QCOMPARE(l.step, spacing);
    QCOMPARE(l.x0, ends[0]);
    QCOMPARE(l.y0, ends[1]);
    QCOMPARE(l.x1, ends[2]);
    QCOMPARE(l.y1, ends[3]);
    // The last line of each set lies on the far end of the other set.
    QVERIFY(std::fabs(l.x0 + l.nx * l.step - l.x1) < 1e-3f);
    QVERIFY(std::fabs(l.y0 + l.ny * l.step - l.y1) < 1e-3f);
}

void TestGrid::nothingToDraw_data()
{
    QTest::addColumn<float>("spacing");
    QTest::addColumn<float>("maxX");
    QTest::newRow("zero") << 0.0f << 300.0f;
    QTest::newRow("negative") << -10.0f << 300.0f;
    // Comparisons with NaN are false, so a plain test for spacing <= 0 would let this row through.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 300.0f;
    QTest::newRow("infinite extent") << 10.0f << std::numeric_limits<float>::infinity();
}

void TestGrid::nothingToDraw()
{
    QFETCH(float, spacing);
    QFETCH(float, maxX);
    Grid g(-300, -300, maxX, 300, spacing);
    Grid::Layout l;
    QVERIFY(!g.layout(l));
}

void TestGrid::fineSpacingIsBounded()
{
    // Unbounded, this would be 600 / 0.0001, about six million lines per direction.
    Grid g(-300, -300, 300, 300, 0.0001f);
    Grid::Layout l;
    QVERIFY(g.layout(l));
    QVERIFY(l.nx + 1 <= Grid::MaxLinesPerDirection);
    QVERIFY(l.ny + 1 <= Grid::MaxLinesPerDirection);
    // The lower bound catches a limit that thins the grid far more than it has to.
    QVERIFY(l.nx > 1000);
    // Still on the grid: the step is a whole multiple of the spacing.
    const double k = double(l.step) / 0.0001;
    QVERIFY(std::fabs(k - std::round(k)) < 1e-3 * k);
    QVERIFY(l.x0 <= -300.0f && l.x1 >= 300.0f);
}

void TestGrid::drawsTheLinesInTheGridColour()
{
    setPixelProjection(800, 800);
    // World coordinates are moved by 400, so −300 to 300 becomes 100 to 700 in the window.
    glTranslatef(400, 400, 0);
    // Lighting and a magenta current colour are set first so that the test notices if either one
    // leaks into the grid's lines.
    glEnable(GL_LIGHTING);
    glColor3f(1, 0, 1);
    Grid g(-300, -300, 300, 300, 25.0f);
    const auto prims = captureFeedback([&] { g.draw(); });
    // 600 / 25 + 1 = 25 lines in each direction.
    QCOMPARE(countKind(prims, FeedbackPrimitive::Line), 50);
    const Util::Vector4D c = Util::ColorTable::getColor(Util::GridColor, Util::ColorTable::getScheme());
    for (const auto &p : prims) {
        QCOMPARE(p.vertices[0].color[0], float(c.x));
        QCOMPARE(p.vertices[0].color[2], float(c.z));
    }
    // First line x = −300 from y −300 to 300; the cross lines start at y −300.
    QCOMPARE(prims.front().vertices[0].position[0], 100.0f);
    QCOMPARE(prims.front().vertices[0].position[1], 100.0f);
    QCOMPARE(prims.front().vertices[1].position[1], 700.0f);
    // The last primitive is the cross line at y = 300, so this also fixes the order: lines of
    // constant x first, then those of constant y.
    QCOMPARE(prims.back().vertices[0].position[1], 700.0f);
    QVERIFY(glIsEnabled(GL_LIGHTING));
    // draw() had to leave lighting on; it is switched off here because it is context state that
    // outlives this test.
    glDisable(GL_LIGHTING);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

void TestGrid::zeroSpacingDrawsNothing()
{
    setPixelProjection(800, 800);
    Grid g(-300, -300, 300, 300, 10.0f);
    // The setter keeps the zero as given; it is draw() that has to cope with it.
    g.setSpacing(0.0f);
    QCOMPARE(g.getSpacing(), 0.0f);
    const auto prims = captureFeedback([&] { g.draw(); });
    QVERIFY(prims.empty());
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
