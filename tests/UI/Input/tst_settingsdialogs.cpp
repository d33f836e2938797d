/*
 * Exercises the grid spacing, colour and about dialogs, called directly and through the main
 * window's menu actions. A modal dialog blocks the call that opens it, so a driver holding the
 * answer is created just before that call and closes the dialog from inside. Choices in the colour
 * dialog stay in the dialog until it is applied or accepted; only then does the colour table
 * change. That table is shared by the whole process, so each test that touches it first takes a
 * snapshot, which puts it back at the end.
 */
#include "UI/Input/changecolorsdialog.h"
#include "UI/Input/changegridspacingdialog.h"
#include "UI/aboutwindow.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"
#include "Util/colortable.h"

#include "dialogdriver.h"
#include "widgetlookup.h"

#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Ui::Input::ChangeColorsDialog;
using Ui::Input::ChangeGridSpacingDialog;
using Util::ColorTable;
using Util::Vector4D;

namespace {

// The colour table as a test leaves it is the next test's start.
struct ColorTableSnapshot
{
    ColorTableSnapshot() : scheme(ColorTable::getScheme())
    {
        // The custom column is read by name, whichever scheme is active, because applying the
        // dialog overwrites it.
        for (int role = 0; role < ColorTable::RoleCount; ++role)
            custom[role] = ColorTable::getColor(role, Util::CustomScheme);
    }
    // Running in the destructor, the restore also happens when a failed check leaves the test
    // early.
    ~ColorTableSnapshot()
    {
        ColorTable::setScheme(scheme);
        for (int role = 0; role < ColorTable::RoleCount; ++role)
            ColorTable::setCustomColor(role, custom[role]);
    }
    int scheme;
    Vector4D custom[ColorTable::RoleCount];
};

// Compares red, green and blue but not the fourth component, since colours copied into the custom
// column have it set to 0. qFuzzyCompare is relative and hardly works near 0, so 1 is added to
// both sides; float precision absorbs the rounding of values such as 127 / 255.
bool sameRgb(const Vector4D &a, const Vector4D &b)
{
    return qFuzzyCompare(float(a[0]) + 1.0f, float(b[0]) + 1.0f) && qFuzzyCompare(float(a[1]) + 1.0f, float(b[1]) + 1.0f) &&
           qFuzzyCompare(float(a[2]) + 1.0f, float(b[2]) + 1.0f);
}

// Answers the colour picker: a colour and OK, or Cancel.
std::function<void(QColorDialog *)> pick(const QColor &color)
{
    // The colour is captured by value, because the function runs later, when the caller's
    // temporary is gone.
    return [color](QColorDialog *d) {
        d->setCurrentColor(color);
        d->accept();
    };
}

void cancelPicker(QColorDialog *d)
{
    d->reject();
}

// The buttons display their colour through the style sheet, so its text tells what the user sees.
QString buttonStyle(ChangeColorsDialog &dialog, const char *button)
{
    return child<QPushButton>(&dialog, button)->styleSheet();
}

} // namespace

class TestSettingsDialogs : public QObject
{
    Q_OBJECT

private slots:
    void gridSpacingLimits_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<float>("returned");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten") << 10.0f << 10.0f << "10.0000";
        // As a float, 0.12345 is stored slightly above that value, so four decimals round it up to
        // 0.1235. The dialog returns this rounded number, not the one it was given.
        QTest::newRow("four decimals") << 0.12345f << 0.1235f << "0.1235";
        // Values outside the range are moved to its nearest end, 0 or 1e9, rather than refused.
        QTest::newRow("negative") << -5.0f << 0.0f << "0.0000";
        QTest::newRow("above 1e9") << 2e9f << 1e9f << "1000000000.0000";
    }
    void gridSpacingLimits()
    {
        QFETCH(float, given);
        QFETCH(float, returned);
        QFETCH(QString, shown);
        ChangeGridSpacingDialog dialog(nullptr, given);
        QCOMPARE(dialog.windowTitle(), QString("Set Grid Spacing"));
        QCOMPARE(dialog.getSpacing(), returned);
        QCOMPARE(child<QDoubleSpinBox>(&dialog, "doubleSpinBox")->text(), shown);
    }

    void colorsShowTheCurrentScheme()
    {
        ColorTableSnapshot keep;
        // Set before the dialog is built, because the dialog takes its starting colours and scheme
        // from the table.
        ColorTable::setScheme(Util::LowScheme);
        ChangeColorsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Change Default Colors"));
        // Low scheme: white background, grey grid, white objects, black outlines.
        QCOMPARE(buttonStyle(dialog, "btnBgColor"), QString("background-color : #ffffff;\nborder: none;"));
        QCOMPARE(buttonStyle(dialog, "btnGridColor"), QString("background-color : #666666;\nborder: none;"));
        QCOMPARE(buttonStyle(dialog, "btnDefObjColor"), QString("background-color : #ffffff;\nborder: none;"));
        QCOMPARE(buttonStyle(dialog, "btnDefOutColor"), QString("background-color : #000000;\nborder: none;"));
        // OK at once selects the low scheme again and copies it into the
        // custom column, with alpha 0.
        dialog.applyColors();
        QCOMPARE(ColorTable::getScheme(), int(Util::LowScheme));
        for (int role = 0; role < ColorTable::RoleCount; ++role) {
            QVERIFY(sameRgb(ColorTable::getColor(role, Util::CustomScheme), ColorTable::getColor(role, Util::LowScheme)));
            QCOMPARE(ColorTable::getColor(role, Util::CustomScheme)[3], 0.0);
        }
    }

    void pickingAColourSelectsTheCustomScheme()
    {
        ColorTableSnapshot keep;
        ColorTable::setScheme(Util::DefaultScheme);
        ChangeColorsDialog dialog;
        {
            // The driver must exist before the call below, which does not return until the picker
            // is closed. The block ends the driver before the checks.
            DialogDriver<QColorDialog> driver(pick(QColor(255, 127, 0)));
            dialog.changeBgColor();
        }
        // 127 / 255 = 0.498, whose integer part of times 255 is 127: 7f.
        QCOMPARE(buttonStyle(dialog, "btnBgColor"), QString("background-color : #ff7f00;\nborder: none;"));
        QCOMPARE(dialog.getScheme(), int(Util::CustomScheme));
        // Nothing is written before OK.
        QCOMPARE(ColorTable::getScheme(), int(Util::DefaultScheme));
        dialog.applyColors();
        QCOMPARE(ColorTable::getScheme(), int(Util::CustomScheme));
        QVERIFY(sameRgb(ColorTable::getColor(Util::BackgroundColor, Util::CustomScheme), Vector4D(1.0, 127.0 / 255.0, 0.0, 0.0)));
        // Picking one colour stores a full custom set: the grid colour, which was not picked, is
        // carried over from the default scheme the dialog started with.
        QVERIFY(sameRgb(ColorTable::getColor(Util::GridColor, Util::CustomScheme),
                        ColorTable::getColor(Util::GridColor, Util::DefaultScheme)));
    }

    void cancelKeepsColourAndScheme()
    {
        ColorTableSnapshot keep;
        ColorTable::setScheme(Util::DefaultScheme);
        // A copy taken before any picking, used at the end to show that the custom column was left
        // alone.
        const Vector4D custom = ColorTable::getColor(Util::BackgroundColor, Util::CustomScheme);
        ChangeColorsDialog dialog;
        const QString before = buttonStyle(dialog, "btnGridColor");
        {
            DialogDriver<QColorDialog> driver(cancelPicker);
            dialog.changeGridColor();
        }
        QCOMPARE(buttonStyle(dialog, "btnGridColor"), before);
        QCOMPARE(dialog.getScheme(), int(Util::DefaultScheme));

        // A picked colour and a loaded scheme leave the table alone until OK.
        {
            DialogDriver<QColorDialog> driver(pick(Qt::red));
            dialog.changeBgColor();
        }
        // Loading a scheme discards the red just picked: the button turns white and the dialog's
        // scheme goes from custom to low.
        dialog.loadLowColor();
        QCOMPARE(dialog.getScheme(), int(Util::LowScheme));
        QCOMPARE(buttonStyle(dialog, "btnBgColor"), QString("background-color : #ffffff;\nborder: none;"));
        dialog.reject();
        QCOMPARE(ColorTable::getScheme(), int(Util::DefaultScheme));
        QVERIFY(sameRgb(ColorTable::getColor(Util::BackgroundColor, Util::CustomScheme), custom));

        dialog.loadDefaultColor();
        QCOMPARE(dialog.getScheme(), int(Util::DefaultScheme));
        QCOMPARE(buttonStyle(dialog, "btnBgColor"), QString("background-color : #000000;\nborder: none;"));
    }

    // Through the window's menu actions.
    void menuActionsRunTheDialogs()
    {
        ColorTableSnapshot keep;
        Ui::MainWindow *window = new Ui::MainWindow;
        QAction *spacing = window->findChild<QAction *>("actionGrid_Spacing");
        {
            DialogDriver<ChangeGridSpacingDialog> driver([](ChangeGridSpacingDialog *d) {
                QCOMPARE(d->getSpacing(), 10.0f);
                child<QDoubleSpinBox>(d, "doubleSpinBox")->setValue(25.0);
                d->accept();
            });
            // trigger() runs the connected slot directly, so the dialog has been opened, answered
            // and closed when it returns, and the grid can be checked at once.
            spacing->trigger();
        }
        QCOMPARE(window->getView()->getGrid().getSpacing(), 25.0f);
        {
            DialogDriver<ChangeGridSpacingDialog> driver([](ChangeGridSpacingDialog *d) {
                // The rejected 3 must not reach the grid, which keeps the 25 accepted before.
                child<QDoubleSpinBox>(d, "doubleSpinBox")->setValue(3.0);
                d->reject();
            });
            spacing->trigger();
        }
        QCOMPARE(window->getView()->getGrid().getSpacing(), 25.0f);

        // Start from a scheme other than low, so that the change made by the dialog can be seen
        // afterwards.
        ColorTable::setScheme(Util::DefaultScheme);
        {
            DialogDriver<ChangeColorsDialog> driver([](ChangeColorsDialog *d) {
                d->loadLowColor();
                // Accepting alone must write to the table here; applyColors() is not called by the
                // test as it is above.
                d->accept();
            });
            window->findChild<QAction *>("actionConfigure_Window_Colors")->trigger();
        }
        QCOMPARE(ColorTable::getScheme(), int(Util::LowScheme));

        {
            DialogDriver<Ui::AboutWindow> driver([window](Ui::AboutWindow *d) {
                QCOMPARE(d->windowTitle(), QString("About"));
                QCOMPARE(d->size(), QSize(400, 250));
                QCOMPARE(d->parentWidget(), static_cast<QWidget *>(window));
                const QString text = child<QLabel>(d, "label")->text();
                QVERIFY(text.contains("Kelvane is developed by"));
                QVERIFY(text.contains("LGPL v2.1"));
                d->accept();
            });
            window->findChild<QAction *>("actionAbout_Kelvane")->trigger();
            // The checks above sit inside the answer function and would be skipped silently if the
            // dialog never opened, so the count proves that they ran.
            QCOMPARE(driver.answered, 1);
        }
        window->close();
    }
};

QTEST_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
