// test: needs-display
#include "UI/camera.h"
#include "UI/glwidget.h"
#include "UI/lighting.h"
#include "UI/mainwindow.h"
#include "UI/viewproperties.h"

#include "dialogdriver.h"
#include "widgetlookup.h"

#include <GL/gl.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cmath>

using Ui::ViewProperties;

namespace {

const float Pi = std::acos(-1.0f);

} // namespace

// Tests the view and lighting dialog, first on its own and then through the main window's menu.
// Lamps are numbered from 1, while the combo box that picks the current one counts from 0, so
// index 1 there means lamp 2. Lamp angles are passed in radians and shown in degrees. Only the
// current lamp is tied to the spin boxes, which is why its values can be clamped and rounded while
// those of the other lamps stay exact.
class TestViewProperties : public QObject
{
    Q_OBJECT

private slots:
    void opensOnItsPageAndLamp_data();
    void opensOnItsPageAndLamp();
    void zoom_data();
    void zoom();
    void showingALampClampsItsValues();
    void setLampOnlyForExistingLamps_data();
    void setLampOnlyForExistingLamps();
    void deleteMovesLaterLampsDown();
    void addLampStopsAtEight();
    void menuRoundTrip();
};

void TestViewProperties::opensOnItsPageAndLamp_data()
{
    QTest::addColumn<unsigned>("count");
    QTest::addColumn<unsigned>("current");
    QTest::addColumn<int>("page");
    QTest::addColumn<unsigned>("expected");
    // Lamp 3 does not exist when the count is 1, so the dialog has to open on a lamp that does.
    QTest::newRow("one lamp, asked for lamp 3") << 1u << 3u << 1 << 1u;
    QTest::newRow("three lamps, lamp 2") << 3u << 2u << 0 << 2u;
}

void TestViewProperties::opensOnItsPageAndLamp()
{
    QFETCH(unsigned, count);
    QFETCH(unsigned, current);
    QFETCH(int, page);
    QFETCH(unsigned, expected);
    ViewProperties d(nullptr, count, current, page);
    QCOMPARE(d.windowTitle(), QString("Set vew and lighting"));
    QCOMPARE(child<QTabWidget>(&d, "tabWidget")->currentIndex(), page);
    QCOMPARE(d.getCurrentLamp(), expected);
    QCOMPARE(child<QComboBox>(&d, "lamp_comboBox")->count(), int(count));
    QCOMPARE(child<QComboBox>(&d, "lamp_comboBox")->itemText(0), QString("Lamp1"));
    // Lamps made by the constructor start hidden; they become visible through setLamp, whereas
    // addLamp shows its lamp at once.
    for (unsigned i = 1; i <= count; ++i)
        QVERIFY(!d.isLampVisible(i));
}

// The spin box shows the magnification in percent; 1 % is the least.
void TestViewProperties::zoom_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("readBack");
    QTest::newRow("0.25") << 0.25f << 400.0 << 0.25;
    QTest::newRow("0.5") << 0.5f << 200.0 << 0.5;
    // Zoom is the inverse of the magnification, 100 / percent. A zoom of 1000 would be 0.1 %,
    // which the box raises to 1 %, and that reads back as 100 / 1 = 100.
    QTest::newRow("1000 clamps to 1 %") << 1000.0f << 1.0 << 100.0;
}

void TestViewProperties::zoom()
{
    QFETCH(float, zoom);
    QFETCH(double, shown);
    QFETCH(double, readBack);
    ViewProperties d(nullptr, 1, 1, 0);
    d.setZoom(zoom);
    QCOMPARE(child<QDoubleSpinBox>(&d, "zoomDoubleSpinBox")->value(), shown);
    QCOMPARE(d.getZoom(), readBack);
    // The box turns 0 into its minimum of 1, so the division in the inverse never meets a zero.
    child<QDoubleSpinBox>(&d, "zoomDoubleSpinBox")->setValue(0);
    QCOMPARE(d.getZoom(), 100.0);
}

// Shown values are written back through the spin boxes: clamped and rounded.
void TestViewProperties::showingALampClampsItsValues()
{
    ViewProperties d(nullptr, 2, 1, 1);
    d.setLamp(1, 1200, Pi / 4, 0.123456f, true);
    QCOMPARE(child<QDoubleSpinBox>(&d, "radiusDoubleSpinBox_lamp")->value(), 1000.0);
    QCOMPARE(d.getLampRadius(1), 1000.0f);
    QCOMPARE(child<QDoubleSpinBox>(&d, "angletetaDoubleSpinBox_lamp")->value(), 45.0);
    // 0.123456 rad is 7.0735°, which the box rounds to two decimals; the stored angle becomes that
    // of 7.07°.
    QVERIFY(std::fabs(d.getLampPhi(1) - Pi * 7.07f / 180) < 1e-6f);
    QVERIFY(d.isLampVisible(1));
    // Lamp 2 is not shown, so it keeps what it was given.
    d.setLamp(2, 1500, 0, 0, false);
    QCOMPARE(d.getLampRadius(2), 1500.0f);
    // Shown now, but the box already reads 1000, so nothing is written back.
    child<QComboBox>(&d, "lamp_comboBox")->setCurrentIndex(1);
    QCOMPARE(d.getLampRadius(2), 1500.0f);
    // Lamp 2 was set hidden and lamp 1 visible, so a cleared box shows that the switch loaded the
    // values of lamp 2.
    QVERIFY(!child<QCheckBox>(&d, "visible_checkBox")->isChecked());
}

void TestViewProperties::setLampOnlyForExistingLamps_data()
{
    QTest::addColumn<unsigned>("index");
    QTest::newRow("0") << 0u;
    // The dialog has two lamps, so 3 is a number the view could hold but this dialog does not
    // have; 9 is beyond the limit of eight as well.
    QTest::newRow("above the count") << 3u;
    QTest::newRow("9") << 9u;
}

void TestViewProperties::setLampOnlyForExistingLamps()
{
    QFETCH(unsigned, index);
    ViewProperties d(nullptr, 2, 1, 1);
    d.setLamp(index, 300, 1, 1, true);
    // The getters accept a number without a lamp too and answer with 0 and hidden.
    QCOMPARE(d.getLampRadius(index), 0.0f);
    QVERIFY(!d.isLampVisible(index));
    // The rejected values must not land in an existing lamp instead.
    QCOMPARE(d.getLampRadius(1), 0.0f);
    QCOMPARE(d.getLampRadius(2), 0.0f);
}

void TestViewProperties::deleteMovesLaterLampsDown()
{
    ViewProperties single(nullptr, 1, 1, 1);
    single.setLamp(1, 100, 0, 0, true);
    // The last remaining lamp cannot be deleted: the call leaves both the count and the lamp's
    // values alone.
    single.deleteLamp();
    QCOMPARE(single.getLampCount(), 1u);
    QCOMPARE(single.getLampRadius(1), 100.0f);

    ViewProperties d(nullptr, 3, 1, 1);
    d.setLamp(1, 100, 0, 0, false);
    d.setLamp(2, 200, 0, 0, false);
    d.setLamp(3, 300, 0.5f, 0.25f, true);
    child<QComboBox>(&d, "lamp_comboBox")->setCurrentIndex(1);
    child<QPushButton>(&d, "delete_button")->click();
    QCOMPARE(d.getLampCount(), 2u);
    QCOMPARE(itemTexts(child<QComboBox>(&d, "lamp_comboBox")), QStringList({"Lamp1", "Lamp2"}));
    QCOMPARE(d.getLampRadius(1), 100.0f);
    // Lamp 2 with radius 200 is gone, and lamp 3 has moved into its place with all its values.
    QCOMPARE(d.getLampRadius(2), 300.0f);
    // The moved lamp is now the one shown, so its angle may have been rounded by the box: 0.5 rad
    // is 28.648°, shown as 28.65°, which is off by less than 0.0001 rad.
    QVERIFY(std::fabs(d.getLampTheta(2) - 0.5f) < 1e-3f);
    QVERIFY(d.isLampVisible(2));
    QVERIFY(!d.isLampVisible(1));
    // The number given up by the move must not keep the old radius of 300.
    QCOMPARE(d.getLampRadius(3), 0.0f);
    // Deleting the last lamp while it is current leaves a valid current lamp.
    child<QComboBox>(&d, "lamp_comboBox")->setCurrentIndex(1);
    d.deleteLamp();
    QCOMPARE(d.getCurrentLamp(), 1u);
    QCOMPARE(child<QDoubleSpinBox>(&d, "radiusDoubleSpinBox_lamp")->value(), 100.0);
}

// The view holds eight lamps; a new lamp is visible and becomes current.
void TestViewProperties::addLampStopsAtEight()
{
    // Six lamps leave room for two more, so the first click tests an ordinary addition and the
    // second reaches the limit.
    ViewProperties d(nullptr, 6, 1, 1);
    QPushButton *add = child<QPushButton>(&d, "addLampButton");
    add->click();
    QCOMPARE(d.getLampCount(), 7u);
    QCOMPARE(d.getCurrentLamp(), 7u);
    QVERIFY(d.isLampVisible(7));
    QVERIFY(add->isEnabled());
    add->click();
    QCOMPARE(d.getLampCount(), 8u);
    QVERIFY(!add->isEnabled());
    // A disabled button ignores clicks, so the limit inside addLamp itself is tested by calling it
    // directly.
    d.addLamp();
    QCOMPARE(d.getLampCount(), 8u);
    d.deleteLamp();
    QVERIFY(add->isEnabled());
}

// Set View fills the dialog from the view and applies it on OK: 200 % is
// scale 2, and eight lamps reach the view without a GL error.
void TestViewProperties::menuRoundTrip()
{
    QPointer<Ui::MainWindow> window = new Ui::MainWindow(nullptr);
    window->resize(640, 480);
    window->show();
    // The view has to be on screen before its GL state can be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    Ui::GLWidget *view = window->getView();
    view->setZoom(0.5);
    const unsigned lamps = view->getLighting().getCount();
    float seenZoom = 0;
    DialogDriver<ViewProperties> driver([&](ViewProperties *d) {
        seenZoom = float(child<QDoubleSpinBox>(d, "zoomDoubleSpinBox")->value());
        // 400 % is a zoom of 100 / 400 = 0.25, which the view must report after OK.
        child<QDoubleSpinBox>(d, "zoomDoubleSpinBox")->setValue(400);
        child<QDoubleSpinBox>(d, "xAxisDoubleSpinBox")->setValue(30);
        child<QDoubleSpinBox>(d, "positionXDoubleSpinBox")->setValue(12.5);
        // The number of lamps at the start depends on the view, so the dialog is filled up to the
        // limit instead of by a fixed number.
        while (d->getLampCount() < 8)
            d->addLamp();
        d->setLamp(8, 250, 0, 0, true);
        child<QDoubleSpinBox>(d, "radiusDoubleSpinBox_lamp")->setValue(250);
        d->accept();
    });
    window->findChild<QAction *>("actionSet_View")->trigger();
    QCOMPARE(driver.answered, 1);
    QCOMPARE(seenZoom, 200.0f);
    QCOMPARE(view->getZoom(), 0.25);
    QCOMPARE(view->getCamera().getRotation()[0], 30.0f);
    QCOMPARE(view->getCamera().getPan()[0], 12.5f);
    QCOMPARE(view->getLighting().getCount(), 8u);
    QCOMPARE(view->getLighting().getRadius(8), 250.0f);
    QVERIFY(view->getLighting().isVisible(8));
    // glGetError reads the error flag of the current context, so the view's own context must be
    // made current first. The flag stays set until it is read, so an error raised earlier while
    // the lamps were applied still shows here.
    view->makeCurrent();
    QCOMPARE(int(glGetError()), int(GL_NO_ERROR));
    QVERIFY(lamps >= 1);

    // Cancel changes nothing.
    DialogDriver<ViewProperties> cancel([](ViewProperties *d) {
        // Had this been applied, the view's zoom would be 1 instead of 0.25.
        child<QDoubleSpinBox>(d, "zoomDoubleSpinBox")->setValue(100);
        d->reject();
    });
    // The lighting action opens the same dialog as Set View, so this covers the second way in.
    window->findChild<QAction *>("actionSet_Lighting")->trigger();
    QCOMPARE(view->getZoom(), 0.25);
    // A QPointer only watches the window and does not own it, so it has to be deleted by hand.
    delete window.data();
}

QTEST_MAIN(TestViewProperties)
#include "tst_viewproperties.moc"
