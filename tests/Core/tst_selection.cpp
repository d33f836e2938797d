/*
 * Exercises selection mode and the shared view input state without any OpenGL context. The mode
 * tests build a document and a state, hand both by address to a selection, and check what reaches
 * the observers or the state's list of selected objects. The other tests use the state alone, for
 * its list and its requests for points.
 */
#include "Core/selection.h"
#include "Core/viewinputstate.h"
#include "Model/document.h"
#include "Util/vector3d.h"
#include "probeoperations.h"
#include "recordingobservers.h"
#include "testobject.h"

#include <QtTest>

#include <boost/make_shared.hpp>

// The parts of selection and view input state that need no OpenGL; picking
// itself is tested under a display.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void pickWithModeOffDoesNothing();
    void modeObserversHearChangesOnly();
    void modeOffPublishesAnEmptySelection();
    void publishedListIsACopy();
    void pointRequests();
};

void TestSelection::pickWithModeOffDoesNothing()
{
    Model::Document document;
    Core::ViewInputState state;
    Core::Selection selection(&document, &state);
    auto object = boost::make_shared<TestObject>();
    document.addObject(object);
    // Filled by hand, so that a refused pick which still published an empty list would show up in
    // the size check below.
    state.setSelectedObjects({object});
    // No OpenGL context exists here: a pick that touched OpenGL would fail loudly.
    QVERIFY(!selection.pick(0, 0));
    QCOMPARE(state.getSelectedObjects().size(), size_t(1));
}

void TestSelection::modeObserversHearChangesOnly()
{
    Model::Document document;
    Core::ViewInputState state;
    Core::Selection selection(&document, &state);
    QStringList order;
    selection.addObserver(boost::make_shared<CallbackObserver>([&]() { order.append("first"); }));
    selection.addObserver(boost::make_shared<CallbackObserver>([&]() { order.append("second"); }));

    QVERIFY(!selection.isSelectionMode());
    // The mode is already off, so this call must stay silent, and so must the second switch to
    // true. Of these three calls only one changes the mode, which gives one entry per observer, in
    // the order they were added.
    selection.setSelectionMode(false);
    selection.setSelectionMode(true);
    selection.setSelectionMode(true);
    QVERIFY(selection.isSelectionMode());
    QCOMPARE(order, (QStringList{"first", "second"}));
    selection.setSelectionMode(false);
    // A second real change adds two more entries: 2 + 2 = 4.
    QCOMPARE(order.size(), 4);
}

void TestSelection::modeOffPublishesAnEmptySelection()
{
    Model::Document document;
    Core::ViewInputState state;
    Core::Selection selection(&document, &state);
    selection.setSelectionMode(true);
    // Set directly in the state: the object is not in the document, yet switching the mode off
    // must still empty the list.
    state.setSelectedObjects({boost::make_shared<TestObject>()});
    selection.setSelectionMode(false);
    QVERIFY(state.getSelectedObjects().empty());
}

void TestSelection::publishedListIsACopy()
{
    Core::ViewInputState state;
    auto a = boost::make_shared<TestObject>();
    auto b = boost::make_shared<TestObject>();
    std::vector<boost::shared_ptr<Model::Object>> list{a, b};
    state.setSelectedObjects(list);
    // Shrinks only the caller's vector; the state must go on reporting two objects.
    list.pop_back();
    auto read = state.getSelectedObjects();
    QCOMPARE(read.size(), size_t(2));
    read.clear();
    QCOMPARE(state.getSelectedObjects()[1], boost::shared_ptr<Model::Object>(b));
}

void TestSelection::pointRequests()
{
    QStringList log;
    Core::ViewInputState state;
    ProbeObjectOperation move("Move", &log);
    Util::Vector3D point;
    Util::Vector3D scratch;
    int pending = 3;
    QVERIFY(!state.getClickPointRequester());
    state.requestClickPoint(&move, &point, &pending);
    state.requestTrackingPoint(&move, &scratch, &point);
    QCOMPARE(state.getClickPointRequester(), &move);
    QCOMPARE(state.getTrackingPointRequester(), &move);
    // One call withdraws both the click request and the tracking request.
    state.cancelPointRequests();
    QVERIFY(!state.getClickPointRequester());
    QVERIFY(!state.getTrackingPointRequester());
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
