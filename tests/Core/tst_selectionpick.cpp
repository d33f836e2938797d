// test: needs-display
#include "Core/selection.h"
#include "Core/viewinputstate.h"
#include "Model/document.h"
#include "cellvolumes.h"
#include "glfeedback.h"
#include "recordingobservers.h"
#include "testobject.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Called for each loaded module; returning 0 keeps the walk going. The name is copied because the
// info is only valid during the call, and the modules are opened after the walk, not from inside
// it.
int collectDriver(struct dl_phdr_info *info, size_t, void *data)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        static_cast<std::vector<std::string> *>(data)->push_back(info->dlpi_name);
    return 0;
}

// The driver is unloaded before the leak check runs, which leaves its frames
// without a module name; keeping it mapped lets the suppression above name it.
void keepDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(collectDriver, &drivers);
    // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE keeps it mapped
    // until the process ends, so the returned handle is not needed.
    for (const auto &driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepDriverLoaded() {}
#endif

// Width and height of the view in pixels. pick counts y from the top while the world counts from
// the bottom, so the tests write Side - y to click at world height y.
const int Side = 100;

typedef std::vector<boost::shared_ptr<Model::Object>> ObjectList;
} // namespace

class TestSelectionPick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void clickOnAnObjectTogglesIt();
    void clickOnEmptyBackgroundChangesNothing();
    void ofOverlappingVolumesTheNearestIsTaken_data();
    void ofOverlappingVolumesTheNearestIsTaken();
    void ofObjectsAtOneDepthTheFirstDrawnIsTaken();
    void clickWithModeOffChangesNothing();
    void modeOffUnselectsEverything();
    void matricesAreRestored();

private:
    // The list as others see it through the view state, which can differ from the objects' own
    // selected flags; several tests check both.
    ObjectList published() const { return state->getSelectedObjects(); }

    // No widget: a shown widget starts Qt's accessibility bridge, whose D-Bus
    // thread the thread sanitizer cannot follow.
    QOffscreenSurface *surface = nullptr;
    QOpenGLContext *glContext = nullptr;
    Model::Document *document = nullptr;
    Core::ViewInputState *state = nullptr;
    Core::Selection *selection = nullptr;
};

void TestSelectionPick::initTestCase()
{
    QSurfaceFormat format;
    // The tests use the matrix stacks and glTranslated, which a core profile no longer has.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    surface = new QOffscreenSurface();
    surface->setFormat(format);
    surface->create();
    QVERIFY(surface->isValid());
    glContext = new QOpenGLContext();
    glContext->setFormat(format);
    QVERIFY(glContext->create());
    QVERIFY(glContext->makeCurrent(surface));
    // Runs after the context was made current, because the driver is not loaded before that.
    keepDriverLoaded();
}

void TestSelectionPick::cleanupTestCase()
{
    // The context is released before it is deleted, and the surface goes last since the context
    // was current on it.
    glContext->doneCurrent();
    delete glContext;
    delete surface;
}

void TestSelectionPick::init()
{
    QVERIFY(glContext->makeCurrent(surface));
    // World x and y are pixels from the bottom left, as an orthographic camera would give it.
    setPixelProjection(Side, Side, 10.0);
    document = new Model::Document();
    state = new Core::ViewInputState();
    selection = new Core::Selection(document, state);
    // Selection mode is turned on here for all tests; those about the mode being off turn it off
    // themselves.
    selection->setSelectionMode(true);
}

void TestSelectionPick::cleanup()
{
    // The selection was given pointers to the other two, so it is deleted before them.
    delete selection;
    delete state;
    delete document;
    // Runs after each test, so a GL error left behind by picking fails the test that caused it.
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

// The square covers world (10..30, 60..80): widget rows 20..40 from the top.
// A click at row 70 would hit it only if y were not turned over.
void TestSelectionPick::clickOnAnObjectTogglesIt()
{
    auto object = boost::make_shared<TestObject>(Util::Vector3D(10, 60, 0), 20.0);
    document->addObject(object);

    QVERIFY(!selection->pick(20, 70));
    QVERIFY(!object->isSelected());

    QVERIFY(selection->pick(20, 30));
    QVERIFY(object->isSelected());
    QCOMPARE(published(), (ObjectList{object}));

    // The second click unselects the object and still returns true: the result tells whether
    // something was hit, not whether it is selected now.
    QVERIFY(selection->pick(20, 30));
    QVERIFY(!object->isSelected());
    QVERIFY(published().empty());
}

void TestSelectionPick::clickOnEmptyBackgroundChangesNothing()
{
    auto object = boost::make_shared<TestObject>(Util::Vector3D(10, 10, 0), 20.0);
    document->addObject(object);
    QVERIFY(selection->pick(20, Side - 20));
    // Empties only the published list and leaves the object's flag set, so the list seen below
    // must have been published again by the click that missed.
    state->setSelectedObjects(ObjectList());

    QVERIFY(!selection->pick(80, 20));
    QVERIFY(object->isSelected());
    // The unchanged list is published again.
    QCOMPARE(published(), (ObjectList{object}));
}

// Of two cell volumes under the click, the one nearer to the viewer is
// taken, whichever is drawn first.
void TestSelectionPick::ofOverlappingVolumesTheNearestIsTaken_data()
{
    QTest::addColumn<bool>("frontDrawnFirst");
    QTest::newRow("front drawn last") << false;
    QTest::newRow("front drawn first") << true;
}

void TestSelectionPick::ofOverlappingVolumesTheNearestIsTaken()
{
    QFETCH(bool, frontDrawnFirst);
    // Boxes of 20 x 20 x 4: behind over (10..30, 10..30) at z -8..-4, front
    // over (20..40, 20..40) at z 2..6; both cover (20..30, 20..30).
    const auto box = [](double x, double y, double z) {
        // 10 x 10 x 2 cells with an edge of 2 give the 20 x 20 x 4 box, with all cells filled.
        const VolumePtr volume = makeCellVolume(10, 10, 2, [](int, int, int) { return 1; }, 2.0f, 2.0f, 2.0f);
        volume->translate(Util::Vector3D(x, y, z));
        return volume;
    };
    const VolumePtr behind = box(10, 10, -8);
    const VolumePtr front = box(20, 20, 2);
    auto elsewhere = boost::make_shared<TestObject>(Util::Vector3D(70, 70, 0), 20.0);
    document->addObject(frontDrawnFirst ? front : behind);
    document->addObject(frontDrawnFirst ? behind : front);
    document->addObject(elsewhere);

    QVERIFY(selection->pick(25, Side - 25));
    QVERIFY(front->isSelected());
    QVERIFY(!behind->isSelected());

    // Only the one behind lies under this point.
    QVERIFY(selection->pick(15, Side - 15));
    QVERIFY(behind->isSelected());
    QVERIFY(selection->pick(80, Side - 80));
    // The list follows the order of the clicks. When the front volume is drawn last, the
    // document's order is different, so the two cannot be confused.
    QCOMPARE(published(), (ObjectList{front, behind, elsewhere}));

    // The nearest volume is taken even if it is already selected: the click unselects the front
    // one and does not pass through to the one behind.
    QVERIFY(selection->pick(25, Side - 25));
    QCOMPARE(published(), (ObjectList{behind, elsewhere}));
}

// Of objects at the same depth the first drawn is taken.
void TestSelectionPick::ofObjectsAtOneDepthTheFirstDrawnIsTaken()
{
    auto first = boost::make_shared<TestObject>(Util::Vector3D(10, 10, 0), 40.0);
    auto second = boost::make_shared<TestObject>(Util::Vector3D(20, 20, 0), 40.0);
    document->addObject(first);
    document->addObject(second);

    // The squares cover 10..50 and 20..60 in both directions, so (40, 40) lies in both at the same
    // depth.
    QVERIFY(selection->pick(40, Side - 40));
    QCOMPARE(published(), (ObjectList{first}));
}

void TestSelectionPick::clickWithModeOffChangesNothing()
{
    auto object = boost::make_shared<TestObject>(Util::Vector3D(10, 10, 0), 20.0);
    document->addObject(object);
    // The mode goes off before the list is filled, because turning it off empties the list.
    selection->setSelectionMode(false);
    state->setSelectedObjects(ObjectList{object});
    QVERIFY(!selection->pick(20, Side - 20));
    QVERIFY(!object->isSelected());
    // The object is not selected, so publishing again would have emptied the list. That it is
    // still there shows the click returned without touching it.
    QCOMPARE(published(), (ObjectList{object}));
}

void TestSelectionPick::modeOffUnselectsEverything()
{
    auto a = boost::make_shared<TestObject>(Util::Vector3D(10, 10, 0), 20.0);
    auto b = boost::make_shared<TestObject>(Util::Vector3D(60, 60, 0), 20.0);
    document->addObject(a);
    document->addObject(b);
    auto observer = boost::make_shared<CountingObserver>();
    selection->addObserver(observer);
    QVERIFY(selection->pick(20, Side - 20));
    QVERIFY(selection->pick(70, Side - 70));
    QCOMPARE(published().size(), size_t(2));

    selection->setSelectionMode(false);
    QVERIFY(!a->isSelected());
    QVERIFY(!b->isSelected());
    QVERIFY(published().empty());
    // The observer was added before the two clicks, so the one call belongs to the mode change:
    // picking does not notify, and unselecting two objects notifies once.
    QCOMPARE(observer->count, 1);
}

void TestSelectionPick::matricesAreRestored()
{
    document->addObject(boost::make_shared<TestObject>(Util::Vector3D(10, 10, 0), 20.0));
    glMatrixMode(GL_MODELVIEW);
    // Shifts the view so that the matrix is not the identity and a plain reset would be noticed.
    // The square now covers x 11..31 and y 12..32, so the click at (20, 20) still hits.
    glTranslated(1.0, 2.0, 0.0);
    GLdouble projection[16];
    GLdouble modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);

    QVERIFY(selection->pick(20, Side - 20));

    GLdouble projectionAfter[16];
    GLdouble modelviewAfter[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelviewAfter);
    // Compared exactly, without a tolerance: the matrices must come back as they were and not be
    // worked out again.
    QVERIFY(std::equal(projection, projection + 16, projectionAfter));
    QVERIFY(std::equal(modelview, modelview + 16, modelviewAfter));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Besides the matrices, pick must leave the matrix mode as the caller set it and GL in normal
    // rendering, or later drawing would change the wrong stack or show nothing.
    QCOMPARE(mode, GLint(GL_MODELVIEW));
    glGetIntegerv(GL_RENDER_MODE, &mode);
    QCOMPARE(mode, GLint(GL_RENDER));
}

QTEST_MAIN(TestSelectionPick)
#include "tst_selectionpick.moc"
