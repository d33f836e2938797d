/*
 * Exercises the cut and the visualization option dialogs. The cut tests place a box inside a
 * volume, move a limit through a spin box, a slider or the reset button, and read both corners
 * back with getLimits(). The visualization tests pass options to the constructor or change
 * widgets, then look at the getters, the enabled state and the colour swatch. Some test rows carry
 * whole corners, which is why the limits type is registered with Qt's meta-type system.
 */
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/Operations/cutcellvolumedialog.h"

#include "widgetlookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

using Ui::Operations::ChangeVolumeVisualizationDialog;
using Ui::Operations::CutCellVolumeDialog;
typedef CutCellVolumeDialog::Limits Limits;
// Lets QTest keep Limits in data columns and QFETCH read it back. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Limits)

namespace {

// Puts the object name together: 'X' and "Lower" give sbxXLowerLimit.
QSpinBox *box(QWidget *d, char axis, const char *which)
{
    return child<QSpinBox>(d, QString("sbx%1%2Limit").arg(axis).arg(which));
}

} // namespace

class TestViewOptionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cutRanges();
    void cutLimitsNeverCross_data();
    void cutLimitsNeverCross();
    void cutResetShowsTheWholeVolume();
    void optionsShownAndReadBack();
    void swatchFollowsTheMaterial_data();
    void swatchFollowsTheMaterial();
};

void TestViewOptionDialogs::cutRanges()
{
    CutCellVolumeDialog d(nullptr, nullptr);
    QCOMPARE(d.windowTitle(), QString("Cut Cell Volume"));
    // The arguments are the lower corner, the upper corner and the size of the volume.
    d.setLimits({{0, 0, 0}}, {{100, 50, 20}}, {{100, 50, 20}});
    const int sizes[3] = {100, 50, 20};
    for (int a = 0; a < 3; ++a) {
        const char axis = "XYZ"[a];
        QCOMPARE(box(&d, axis, "Lower")->minimum(), 0);
        // The two ranges are shifted by one, which leaves room for one cell: with size 50 the
        // lower limit runs from 0 to 49 and the upper from 1 to 50.
        QCOMPARE(box(&d, axis, "Lower")->maximum(), sizes[a] - 1);
        QCOMPARE(box(&d, axis, "Upper")->minimum(), 1);
        QCOMPARE(box(&d, axis, "Upper")->maximum(), sizes[a]);
        QCOMPARE(box(&d, axis, "Upper")->value(), sizes[a]);
        QCOMPARE(child<QSlider>(&d, QString("sld%1UpperLimit").arg(axis))->value(), sizes[a]);
    }
    QCOMPARE(box(&d, 'Z', "Lower")->toolTip(), QString("Lower Z cuttoff limit"));
    // Slider and spin box follow each other.
    child<QSlider>(&d, "sldYLowerLimit")->setValue(7);
    QCOMPARE(box(&d, 'Y', "Lower")->value(), 7);
    Limits lower, upper;
    d.getLimits(lower, upper);
    QVERIFY(lower == (Limits{{0, 7, 0}}));
    QVERIFY(upper == (Limits{{100, 50, 20}}));
}

// Raising a lower limit to its upper one pushes the upper one up; lowering
// an upper limit to its lower one pulls the lower one down.
void TestViewOptionDialogs::cutLimitsNeverCross_data()
{
    QTest::addColumn<QString>("spinBox");
    QTest::addColumn<int>("value");
    QTest::addColumn<Limits>("lower");
    QTest::addColumn<Limits>("upper");
    // The rows start from (20, 10, 5) to (60, 40, 15) and change one limit. If needed, its partner
    // gives way to keep one cell between them: X lower 60 moves the upper from 60 to 61, and Y
    // upper 3 moves the lower from 10 to 2. In the last row 30 is still above 20, so nothing else
    // moves.
    QTest::newRow("X lower to X upper") << "sbxXLowerLimit" << 60 << Limits{{60, 10, 5}} << Limits{{61, 40, 15}};
    QTest::newRow("Z upper to Z lower") << "sbxZUpperLimit" << 5 << Limits{{20, 10, 4}} << Limits{{60, 40, 5}};
    QTest::newRow("Y upper past Y lower") << "sbxYUpperLimit" << 3 << Limits{{20, 2, 5}} << Limits{{60, 3, 15}};
    QTest::newRow("inside the box") << "sbxXUpperLimit" << 30 << Limits{{20, 10, 5}} << Limits{{30, 40, 15}};
}

void TestViewOptionDialogs::cutLimitsNeverCross()
{
    QFETCH(QString, spinBox);
    QFETCH(int, value);
    QFETCH(Limits, lower);
    QFETCH(Limits, upper);
    CutCellVolumeDialog d(nullptr, nullptr);
    d.setLimits({{20, 10, 5}}, {{60, 40, 15}}, {{100, 50, 20}});
    child<QSpinBox>(&d, spinBox)->setValue(value);
    Limits l, u;
    d.getLimits(l, u);
    QVERIFY(l == lower);
    QVERIFY(u == upper);
}

void TestViewOptionDialogs::cutResetShowsTheWholeVolume()
{
    CutCellVolumeDialog d(nullptr, nullptr);
    d.setLimits({{20, 10, 5}}, {{60, 40, 15}}, {{100, 50, 20}});
    // Reset opens the limits to the volume size given as third argument, not to the box passed in
    // with it.
    child<QPushButton>(&d, "btnReset")->click();
    Limits l, u;
    d.getLimits(l, u);
    QVERIFY(l == (Limits{{0, 0, 0}}));
    QVERIFY(u == (Limits{{100, 50, 20}}));
}

void TestViewOptionDialogs::optionsShownAndReadBack()
{
    // True and false are mixed so that two options in each other's place show up wherever their
    // values differ.
    ChangeVolumeVisualizationDialog d(nullptr, true, true, false, true, false, true, 2);
    QCOMPARE(d.windowTitle(), QString("Change Volume Visualization Options"));
    QVERIFY(d.renderSiAtoms() && d.renderSurfaceAtomsOnly() && !d.renderSiLinks() && d.renderSiUnitCells() &&
            !d.renderSiUnitCellOutlines() && d.renderEmptyVoxelOutlines());
    QCOMPARE(d.surfaceAlgorithm(), 2);
    QCheckBox *surfaceOnly = child<QCheckBox>(&d, "cbxRenderSurfaceAtoms");
    QVERIFY(surfaceOnly->isEnabled());
    // Without atoms the surface-only choice is disabled, but still passed on.
    child<QCheckBox>(&d, "cbxRenderSiAtoms")->setChecked(false);
    QVERIFY(!surfaceOnly->isEnabled());
    QVERIFY(d.renderSurfaceAtomsOnly());
    QComboBox *algorithms = child<QComboBox>(&d, "cbxSurfaceAlgorithm");
    QCOMPARE(algorithms->itemText(1), QString("Marching Cubes"));
    QCOMPARE(algorithms->itemText(2), QString("Octree Surface Generation"));

    // The dependent box is disabled from the start here, so the rule is applied at construction as
    // well as on a click.
    ChangeVolumeVisualizationDialog off(nullptr);
    QVERIFY(!child<QCheckBox>(&off, "cbxRenderSurfaceAtoms")->isEnabled());
    QCOMPARE(off.surfaceAlgorithm(), 0);
}

void TestViewOptionDialogs::swatchFollowsTheMaterial_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("style");
    QTest::newRow("Si") << "Si" << "background-color : #7f7f7f";
    QTest::newRow("Thermal Si02") << "Thermal Si02" << "background-color : #7f7fff";
}

void TestViewOptionDialogs::swatchFollowsTheMaterial()
{
    QFETCH(QString, material);
    QFETCH(QString, style);
    ChangeVolumeVisualizationDialog d(nullptr);
    QComboBox *films = child<QComboBox>(&d, "cbxFilm");
    QCOMPARE(films->itemText(0), QString("Si"));
    // The swatch shows the first material before the test selects one. The Si row picks that same
    // item again, so the other row is the one that shows the swatch following a change.
    QCOMPARE(child<QGraphicsView>(&d, "graphicsView")->styleSheet(), QString("background-color : #7f7f7f"));
    films->setCurrentIndex(films->findText(material));
    QCOMPARE(child<QGraphicsView>(&d, "graphicsView")->styleSheet(), style);
}

QTEST_MAIN(TestViewOptionDialogs)
#include "tst_viewoptiondialogs.moc"
