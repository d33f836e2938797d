// test: needs-display
#include "Model/document.h"
#include "Model/layer.h"

#include "testobject.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QtTest>

#include <GL/gl.h>

#include <boost/make_shared.hpp>

// Layer and document drawing against a real GL context: render mode draws,
// selection mode names each object, feedback mode draws nothing.
class TestLayer : public QObject
{
    Q_OBJECT

private:
    // Made current once in initTestCase() and left so, because the GL calls in the slots need a
    // current context.
    QOpenGLContext context;
    QOffscreenSurface surface;

private slots:
    void initTestCase()
    {
        QSurfaceFormat format;
        // A core profile has no glBegin, matrix stack, selection or feedback mode, so
        // compatibility is asked for.
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        context.setFormat(format);
        QVERIFY(context.create());
        surface.setFormat(context.format());
        surface.create();
        QVERIFY(context.makeCurrent(&surface));
    }

    void renderModeDrawsEveryObject()
    {
        Model::Document doc;
        auto a = boost::make_shared<TestObject>();
        auto b = boost::make_shared<TestObject>();
        doc.addObject(a);
        doc.addObject(b);
        // Render mode is GL's initial mode, so no glRenderMode call comes first.
        doc.draw(true, false);
        QCOMPARE(a->drawCount, 1);
        QCOMPARE(b->drawCount, 1);
        QCOMPARE(a->selectionDrawCount, 0);
    }

    void selectionModeNamesObjects()
    {
        Model::Document doc;
        auto a = boost::make_shared<TestObject>();
        auto b = boost::make_shared<TestObject>();
        // Each object draws one point in view, so each leaves one hit record.
        auto point = []() {
            glBegin(GL_POINTS);
            glVertex3f(0.0f, 0.0f, 0.0f);
            glEnd();
        };
        a->onSelectionDraw = point;
        b->onSelectionDraw = point;
        doc.addObject(a);
        doc.addObject(b);

        // With identity matrices the origin lies inside the clip volume; a clipped point would
        // leave no hit record.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLuint buffer[64];
        // The buffer must be set before GL_SELECT is entered, and glInitNames() is ignored outside
        // that mode.
        glSelectBuffer(64, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        doc.draw(true, false);
        // Leaving selection mode returns the number of hit records, negative if the buffer
        // overflowed.
        const GLint hits = glRenderMode(GL_RENDER);
        QCOMPARE(a->drawCount, 0);
        QCOMPARE(a->selectionDrawCount, 1);
        QCOMPARE(b->selectionDrawCount, 1);

        QCOMPARE(hits, 2);
        QList<GLuint> names;
        // A record is the name count, the nearest and farthest depth, then the names: with one
        // name it takes 4 values, so b's starts at buffer[4].
        GLuint *record = buffer;
        for (int i = 0; i < hits; ++i) {
            QCOMPARE(record[0], GLuint(1));   // one name per record
            names << record[3];
            record += 3 + record[0];
        }
        QCOMPARE(names, QList<GLuint>() << GLuint(a->getId()) << GLuint(b->getId()));
    }

    void feedbackModeDrawsNothing()
    {
        Model::Layer layer(0);
        auto a = boost::make_shared<TestObject>();
        layer.addObject(a);
        GLfloat feedback[64];
        // As with selection, the buffer has to be given before the mode is entered.
        glFeedbackBuffer(64, GL_3D, feedback);
        glRenderMode(GL_FEEDBACK);
        layer.draw(true, true);
        glRenderMode(GL_RENDER);
        QCOMPARE(a->drawCount, 0);
        QCOMPARE(a->selectionDrawCount, 0);
    }
};

QTEST_MAIN(TestLayer)
#include "tst_layer.moc"
