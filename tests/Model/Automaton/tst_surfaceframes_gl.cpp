// test: needs-display
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"

#include "glcontext.h"
#include "viewframe.h"
#include "volumes.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QtTest>

#include <map>
#include <memory>

using Model::Automaton::TotalVolume;
using Model::Automaton::Triangle;

namespace {

// Silicon under an oxide film, cut by two trenches through the film, away
// from the origin: walls, floors and film edges face every way.
boost::shared_ptr<TotalVolume> trench()
{
    static boost::shared_ptr<TotalVolume> v;
    if (!v)
        v = makeVolume(24, 20, 12,
                       [](unsigned x, unsigned, unsigned z) {
                           const bool cut = x % 12 >= 4 && x % 12 < 8 && z >= 4;
                           if (cut || z >= 9)
                               return 0;
                           return z < 7 ? 1 : 3;
                       },
                       Util::Vector3D(5, -3, 2));
    return v;
}

// The smooth surface's triangles in their list order, coloured as the painter colours them.
void drawTrianglesInListOrder(TotalVolume &v)
{
    std::map<int, Model::Materials::Material::Color> colors;
    for (const auto &m : Model::Materials::MaterialFactory::instance()->getMaterials())
        colors[m.getId()] = m.getColor();
    const Util::Vector3D p = v.getPosition();
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    glBegin(GL_TRIANGLES);
    v.getPainter().getMarchingCubeSurface().forEachTriangle([&](const Triangle &t) {
        for (const Triangle::Vertex &vertex : t.vertices) {
            const auto &c = colors.at(vertex.material);
            glNormal3fv(vertex.normal);
            glColor3f(c[0], c[1], c[2]);
            glVertex3fv(vertex.position);
        }
    });
    glEnd();
    glPopMatrix();
}

} // namespace

class TestSurfaceFramesGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        gl.reset(new GlContext);
        QVERIFY(gl->isValid());
        QVERIFY(gl->makeCurrent());
    }

    // The painter leaves out whole groups of triangles that turn away; the
    // frame is the one of all triangles in list order, but for depth ties.
    void smoothSurfaceSameAsInListOrder_data()
    {
        QTest::addColumn<int>("rx");
        QTest::addColumn<int>("rz");
        QTest::newRow("view's default") << -60 << 30;
        QTest::newRow("from above") << 0 << 0;
        QTest::newRow("along the trenches") << -90 << 0;
        QTest::newRow("from below") << 120 << 200;
        QTest::newRow("oblique") << -35 << 115;
    }

    void smoothSurfaceSameAsInListOrder()
    {
        QFETCH(int, rx);
        QFETCH(int, rz);
        auto v = trench();
        auto &painter = v->getPainter();
        painter.setSurfaceAlgorithm(1);
        painter.rebuild();
        QVERIFY(painter.getMarchingCubeSurface().triangleCount() > 1000);
        const Util::Vector3D p = v->getPosition();
        ViewFrame view(std::array<float, 3>{{-float(p.x) - 12.0f, -float(p.y) - 10.0f, -float(p.z) - 6.0f}});
        const QImage reference = view.draw([&] { drawTrianglesInListOrder(*v); }, 10.0f, rx, rz);
        const QImage frame = view.draw([&] { painter.paint(true, false); }, 10.0f, rx, rz);
        const QImage empty = view.draw([] {}, 10.0f, rx, rz);
        painter.setSurfaceAlgorithm(0);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
        const int shown = differingPixels(reference, empty);
        QVERIFY2(shown > 10000, qPrintable(QString::number(shown)));
        const int differing = differingPixels(reference, frame);
        QVERIFY2(differing <= shown / 500, qPrintable(QString("%1 of %2").arg(differing).arg(shown)));
    }

    // Rebuilt while no context is current, the surface still deletes the
    // lists of its last drawing (at the next draw), rather than leaving them.
    void smoothSurfaceListsDoNotPileUp()
    {
        auto v = trench();
        auto &painter = v->getPainter();
        painter.setSurfaceAlgorithm(1);
        auto lists = [] {
            int n = 0;
            for (GLuint name = 1; name < 4096; ++name)
                n += glIsList(name) == GL_TRUE ? 1 : 0;
            return n;
        };
        int first = 0;
        for (int round = 0; round < 4; ++round) {
            QOpenGLContext::currentContext()->doneCurrent();
            painter.rebuild();
            QVERIFY(gl->makeCurrent());
            painter.paint(true, false);
            if (round == 0)
                first = lists();
        }
        QVERIFY(first > 0);
        QCOMPARE(lists(), first);
        painter.setSurfaceAlgorithm(0);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    }

private:
    std::unique_ptr<GlContext> gl;
};

QTEST_MAIN(TestSurfaceFramesGl)
#include "tst_surfaceframes_gl.moc"
