// test: needs-display
#include "Core/Operations/runmodelextraction.h"
#include "Core/operationcontext.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processtype.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Input/changecolorsdialog.h"
#include "UI/Input/changegridspacingdialog.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/cutcellvolumedialog.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/extractfilmdialog.h"
#include "UI/Operations/extractmodeldialog.h"
#include "UI/Operations/gluesubstratedialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/materialcombobox.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/aboutwindow.h"
#include "UI/editcompatiblematerialsdialog.h"
#include "UI/mainwindow.h"
#include "UI/managematerialsdialog.h"
#include "UI/viewproperties.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Util/vector3d.h"

#include "shellfixtures.h"
#include "widgetlookup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>

namespace {

// What the dialogs of one row need: a main window, and what must outlive the dialog.
struct Shell
{
    // The window is made but not shown; the rows use it for its operation context and, in the
    // batch run row, as the dialog's first constructor argument.
    Shell() : window(new Ui::MainWindow) {}
    // The dialog has to go first, because it may still refer to the window, the context or the
    // operation. Members are destroyed after this body has run, so without the explicit reset the
    // window would be deleted while the dialog still existed. The operation and the temporary
    // directory follow after the body.
    ~Shell()
    {
        dialog.reset();
        window->close();
        delete window;
    }
    Core::OperationContext &context() { return window->getPresenter().getOperationContext(); }

    Ui::MainWindow *window;
    // Keeps the operation of the "extract model" row alive, since that dialog is handed a bare
    // pointer. It stays null in the other rows.
    boost::shared_ptr<Core::Operations::Operation> operation;
    // Holds the batch list that loadLongList writes; the directory is removed with the shell, so
    // nothing carries over to the next row.
    QTemporaryDir files;
    // Sole owner of the dialog under test. The makers return a bare pointer, and textsFit puts it
    // here at once.
    std::unique_ptr<QWidget> dialog;
};

} // namespace

// Wraps the factory in a type of its own, so that it can be declared as a metatype and stored in a
// test data column. Q_DECLARE_METATYPE has to stand at global scope, which is why this struct sits
// between the two unnamed namespaces. A row carries a recipe and not a dialog, so each dialog is
// built in its own row with its own Shell.
struct DialogMaker
{
    std::function<QWidget *(Shell &)> make;
};
Q_DECLARE_METATYPE(DialogMaker)

namespace {

// The title bar of openbox's default theme: a bold 8 pt sans title beside
// the window icon and three buttons, which take about 110 pixels.
const int TitleBarButtons = 110;
// The size is in points, so the measured width of a title follows the resolution of the screen.
QFont titleFont()
{
    QFont font(QStringLiteral("Sans"), 8, QFont::Bold);
    return font;
}

// Turns button or title text into what is drawn. A doubled ampersand stands for a literal one, so
// it is parked as \x01 while the single ones are removed: "Save && E&xit" becomes "Save \x01
// E&xit", then "Save \x01 Exit", then "Save & Exit". Removing single ampersands first would lose
// the literal one as well.
QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Formats one finding for the list that textsFit prints. Both numbers are pixels; the caller
// decides whether they are widths or heights.
QString describe(QWidget *widget, const QString &text, int needed, int room)
{
    return QString("%1 \"%2\": needs %3, has %4").arg(widget->objectName(), text).arg(needed).arg(room);
}

// Measures in one of three ways, matching how a label lays out its text: as a rich text document,
// as word-wrapped text whose height decides, or as fixed lines whose widest line and total height
// decide.
void checkLabel(QLabel *label, QStringList &clipped)
{
    const QString text = label->text();
    // A label that shows a picture or nothing has no text to clip.
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return;
    // The contents rectangle already leaves out the frame; the label's own margin comes off on all
    // four sides.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // AutoText is resolved with the same guess that QLabel uses, so markup is not measured as if
    // its tags were visible characters.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // A text document has a margin of its own by default, which would be added to the size and
        // make fitting labels look clipped.
        document.setDocumentMargin(0);
        document.setHtml(text);
        // With a fixed text width the document wraps and grows in height. Without one it takes its
        // natural width, and the comparison below shows whether that is too wide.
        if (label->wordWrap())
            document.setTextWidth(room.width());
        const QSize needed = document.size().toSize();
        if (needed.width() > room.width() || needed.height() > room.height())
            clipped << describe(label, document.toPlainText(), needed.width(), room.width());
        return;
    }
    const QFontMetrics metrics = label->fontMetrics();
    // An ampersand marks a shortcut only in a label that has a buddy; in other labels it is drawn
    // and has to be counted.
    const QString shown = label->buddy() ? withoutMnemonic(text) : text;
    if (label->wordWrap()) {
        // The text is wrapped at the width of the room, so lack of space shows up as extra height.
        const QRect needed = metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, shown);
        if (needed.height() > room.height())
            clipped << describe(label, shown, needed.height(), room.height());
        return;
    }
    // Follows QLabel's rule for an automatic (negative) indent: half the width of an "x" if the
    // label has a frame, otherwise none. With an "x" 7 pixels wide, a framed label loses 3 pixels.
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    int width = 0;
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    // Width and height are tested separately, so one label can add two findings. Two lines in a
    // font 15 pixels high need 30 pixels.
    if (width > room.width() - indent)
        clipped << describe(label, shown, width, room.width() - indent);
    if (lines.size() * metrics.height() > room.height())
        clipped << describe(label, shown, lines.size() * metrics.height(), room.height());
}

// Asks the style for the area left for the contents beside a check or radio indicator or inside
// the bevel, then compares the text with it. The style option is filled in by hand, because the
// button's own method for that is protected.
void checkButton(QAbstractButton *button, QStringList &clipped)
{
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents;
    // The contents area differs by kind of button, so the kind selects the style element. Buttons
    // of another kind, such as tool buttons, leave through the last branch unchecked.
    if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QPushButton *>(button))
        contents = QStyle::SE_PushButtonContents;
    else
        return;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const QFontMetrics metrics = button->fontMetrics();
    // An icon takes its width and a gap of 4 pixels: a 50 pixel text beside a 16 pixel icon needs
    // 70.
    const int needed = metrics.horizontalAdvance(text) + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    if (needed > room.width())
        clipped << describe(button, text, needed, room.width());
    if (metrics.height() > button->height())
        clipped << describe(button, text, metrics.height(), button->height());
}

// Lets the style place the title as it would when painting. The title counts as clipped if its
// rectangle leaves the box or is narrower than the text.
void checkGroupBox(QGroupBox *box, QStringList &clipped)
{
    if (box->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The style has to know about the check box, because the title is placed beside it.
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The indicator belongs to the title line, so the rectangle that must lie inside the box
    // covers both.
    if (box->isCheckable())
        title |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    const QString text = withoutMnemonic(box->title());
    const int needed = box->fontMetrics().horizontalAdvance(text);
    // QRect::right() is the last column inside the rectangle, so one is added to get a width: a
    // title from column 10, 80 wide, ends at column 89 and needs a box 90 wide.
    if (!box->rect().contains(title) || title.width() < needed)
        clipped << describe(box, text, title.right() + 1, box->width());
}

// The open popup list and the same list made much wider differ left of the
// right border where an item's text is cut short; the closed box shows every
// item in full.
void checkComboBox(QComboBox *box, QStringList &clipped)
{
    if (box->count() == 0)
        return;
    // The popup's view gets its real size only when it is opened, so the list is shown, grabbed,
    // widened, grabbed again and closed.
    box->showPopup();
    QAbstractItemView *view = box->view();
    QWidget *popup = view->window();
    const int room = view->viewport()->width();
    const QImage shown = view->viewport()->grab().toImage();
    // The events have to run before the second grab, so that the new size has reached the view and
    // its layout.
    popup->resize(popup->width() + 400, popup->height());
    QApplication::processEvents();
    const QImage wide = view->viewport()->grab().toImage();
    box->hidePopup();
    for (int row = 0; row < box->count(); ++row) {
        const QRect item = view->visualRect(box->model()->index(row, box->modelColumn()));
        // The strip starts at the left edge and stops 20 pixels before the right one: in a
        // viewport 200 wide, columns 0 to 179 are compared.
        const QRect compared(0, item.top(), room - 20, item.height());
        if (item.isValid() && shown.copy(compared) != wide.copy(compared))
            clipped << QString("%1 \"%2\": cut short in a popup %3 wide").arg(box->objectName(), box->itemText(row)).arg(room);
    }
    // Any item can become the current one.
    QStyleOptionComboBox option;
    // The second half concerns the closed box. The style gives the field left beside the arrow,
    // which also depends on whether the box is editable.
    option.initFrom(box);
    option.editable = box->isEditable();
    option.iconSize = box->iconSize();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    for (int row = 0; row < box->count(); ++row) {
        // The label keeps a pixel on each side and 4 between icon and text.
        const int text = box->fontMetrics().horizontalAdvance(box->itemText(row)) + 2 +
                         (box->itemIcon(row).isNull() ? 0 : box->iconSize().width() + 4);
        // With a 16 pixel icon, a 60 pixel text needs 60 + 2 + 16 + 4 = 82 pixels.
        if (text > field.width())
            clipped << describe(box, box->itemText(row), text, field.width());
    }
}

// The shown value, prefix and suffix fit into the box's line.
void checkSpinBox(QAbstractSpinBox *box, QStringList &clipped)
{
    // The value is drawn by a line edit inside the spin box, so that child's width counts and not
    // the width of the whole box with its arrows.
    QLineEdit *line = box->findChild<QLineEdit *>();
    if (!line || box->text().isEmpty())
        return;
    // A line keeps a margin of 2 on each side, and a pixel for the cursor.
    const int room = line->contentsRect().width() - 5;
    // text() of a spin box includes the prefix and suffix, so they are measured along with the
    // number.
    const int needed = line->fontMetrics().horizontalAdvance(box->text());
    if (needed > room)
        clipped << describe(box, box->text(), needed, room);
}

// Every column is as wide as its heading and, with every branch open, its rows.
void checkItemView(QAbstractItemView *view, QStringList &clipped)
{
    QHeaderView *header = nullptr;
    if (QTreeView *tree = qobject_cast<QTreeView *>(view)) {
        // The size hint of a tree column takes in the rows that are laid out, so closed branches
        // would hide their long texts from it.
        tree->expandAll();
        header = tree->header();
    } else if (QTableView *table = qobject_cast<QTableView *>(view)) {
        header = table->horizontalHeader();
    }
    // Views other than trees and tables leave the header null and end here, as do views whose
    // heading is hidden or that have no model.
    if (!header || header->isHidden() || !view->model())
        return;
    for (int column = 0; column < header->count(); ++column) {
        // A hidden section has size 0 and would be reported as too narrow.
        if (header->isSectionHidden(column))
            continue;
        const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = column;
        option.text = heading;
        const int headingWidth =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        // The column hint covers the cells, not the heading, so the wider of the two decides. The
        // style's heading width includes its margins.
        const int needed = qMax(headingWidth, view->sizeHintForColumn(column));
        const int room = header->sectionSize(column);
        if (needed > room)
            clipped << describe(view, QString("column %1 \"%2\"").arg(column).arg(heading), needed, room);
    }
}

// Sends each widget that is visible in the dialog to the check for its kind. Widgets on a tab page
// that is not current count as invisible, so the caller has to turn the pages and call this for
// each. Other kinds of widget are passed over.
void checkVisibleTexts(QWidget *dialog, QStringList &clipped)
{
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(dialog))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            checkLabel(label, clipped);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            checkButton(button, clipped);
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            checkGroupBox(group, clipped);
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            checkComboBox(combo, clipped);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            checkSpinBox(spin, clipped);
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            checkItemView(view, clipped);
    }
}

// A batch list with the longest parameter names of the steps.
void loadLongList(Shell &shell, Ui::RunProcessesDialog *dialog)
{
    // The list takes the way a user's list would: it is written to a file and loaded through the
    // dialog's button.
    Ui::ProcessData substrate(Ui::CreateSubstrate);
    substrate.addParameter("MaterialId", 1u, false);
    substrate.addParameter("Lower Left Front Corner", QVariant::fromValue(Util::Vector3D(0, 0, 0)), true);
    for (const char *name : {"Volume Size X", "Volume Size Y", "Volume Size Z", "Substrate Size X",
                             "Substrate Size Y", "Substrate Size Z", "Substrate Delta X", "Substrate Delta Y",
                             "Substrate Delta Z"})
        substrate.addParameter(name, 40u, true);
    Ui::ProcessData pvd(Ui::PVD);
    pvd.addParameter("Material", QString("Thermal Si02"), true);
    pvd.addParameter("Thickness", 2.0, true);
    pvd.addParameter("Horizontal to Vertical Ratio", 0.5, true);
    Ui::ProcessData oxidation(Ui::SiOxidation);
    oxidation.addParameter("Oxidation Temperature", 1273.0, true);
    oxidation.addParameter("Micron Conversion", 10.0, true);
    const QString name = shell.files.filePath("long.plst");
    // This runs while a row's dialog is being made, where a failed QVERIFY would only return from
    // the helper and let the row go on with an empty list. qFatal ends the run instead.
    if (!Ui::ProcessListArchiver({substrate, pvd, oxidation}).saveProcessList(name))
        qFatal("the list could not be written");
    FileDialogSeen seen;
    // The answer has to be prepared before the click, because the click opens the file dialog and
    // does not return until that is closed.
    answerNextFileDialog(&seen, name);
    child<QPushButton>(dialog, "btnLoadList")->click();
    if (dialog->getProcessList().size() != 3)
        qFatal("the list was not loaded");
}

// For dialogs whose constructor takes just a parent. The null parent makes the dialog a window of
// its own, owned by the shell alone.
template <class D>
DialogMaker plain()
{
    return DialogMaker{[](Shell &) { return new D(nullptr); }};
}

} // namespace

class TestDialogTexts : public QObject
{
    Q_OBJECT

private slots:
    void textsFit_data();
    void textsFit();
    // Runs after each row, failed ones included, so that a file dialog answer nobody used cannot
    // reach the next row.
    void cleanup() { cancelPendingAnswers(); }
};

// Runs before the rows and creates no dialog itself; it only stores the makers.
void TestDialogTexts::textsFit_data()
{
    using namespace Ui::Operations;
    QTest::addColumn<DialogMaker>("maker");
    QTest::newRow("about") << plain<Ui::AboutWindow>();
    QTest::newRow("manage materials") << plain<Ui::ManageMaterialsDialog>();
    QTest::newRow("compatible materials") << plain<Ui::EditCompatibleMaterialsDialog>();
    QTest::newRow("view properties") << DialogMaker{[](Shell &) { return new Ui::ViewProperties(nullptr, 3, 1, 0); }};
    QTest::newRow("colours") << plain<Ui::Input::ChangeColorsDialog>();
    QTest::newRow("grid spacing") << DialogMaker{[](Shell &) { return new Ui::Input::ChangeGridSpacingDialog(nullptr, 1.0f); }};
    QTest::newRow("anisotropic deposition") << plain<AnisotropicDepositionDialog>();
    QTest::newRow("extract film") << plain<ExtractFilmDialog>();
    QTest::newRow("extract model") << DialogMaker{[](Shell &shell) {
        auto operation = boost::make_shared<Core::Operations::RunModelExtraction>(&shell.context());
        // The local pointer ends with this lambda, so the shell has to take a share before the
        // dialog starts using the bare pointer.
        shell.operation = operation;
        return new ExtractModelDialog(nullptr, operation.get());
    }};
    QTest::newRow("doping") << plain<DopingOptionsDialog>();
    QTest::newRow("electrodeposition") << plain<ElectrodepositionDialog>();
    QTest::newRow("ion implantation") << plain<IonImplantationOptionsDialog>();
    QTest::newRow("volume visualization") << plain<ChangeVolumeVisualizationDialog>();
    QTest::newRow("photolithography") << plain<PhotolithographyDialog>();
    QTest::newRow("oxidation") << plain<SimpleOxidationOptionsDialog>();
    QTest::newRow("RIE") << plain<SimpleRIEDialog>();
    QTest::newRow("BCA etching") << plain<BCAEtchingDialog>();
    QTest::newRow("pour material") << plain<SpinCoatingOptionsDialog>();
    QTest::newRow("Moore") << plain<MooreOptionsDialog>();
    QTest::newRow("planarization") << plain<PlanarizationOptionsDialog>();
    QTest::newRow("create substrate") << plain<CreateSubstrateDialog>();
    QTest::newRow("isotropic deposition") << plain<IsotropicDepositionDialog>();
    QTest::newRow("isotropic etching") << plain<IsotropicEtchingDialog>();
    QTest::newRow("cut cell volume") << DialogMaker{[](Shell &) { return new CutCellVolumeDialog(nullptr, nullptr); }};
    QTest::newRow("glue substrate") << plain<GlueSubstrateDialog>();
    QTest::newRow("batch run") << DialogMaker{[](Shell &shell) {
        auto *dialog = new Ui::RunProcessesDialog(shell.window, boost::shared_ptr<Model::Automaton::TotalVolume>(), &shell.context());
        // The list is loaded before the dialog is returned, so the parameter names are in the view
        // when its columns are measured.
        loadLongList(shell, dialog);
        return dialog;
    }};
}

// Every text of every dialog can be read in full in the default font: the
// labels, buttons, group titles, combo items, spin box values, list columns
// and the window title (which shares its bar with the window manager's icon
// and buttons).
void TestDialogTexts::textsFit()
{
    QFETCH(DialogMaker, maker);
    Shell shell;
    shell.dialog.reset(maker.make(shell));
    QWidget *dialog = shell.dialog.get();
    // A material list the registry leaves empty could hold any material.
    for (QComboBox *box : dialog->findChildren<QComboBox *>())
        if (box->count() == 0)
            Ui::Operations::MaterialComboBox::append(box, Model::Materials::MaterialFactory::instance()->getMaterials());
    // Layouts settle their final geometry when the window is shown; measuring earlier would
    // compare the texts with provisional sizes.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    QStringList clipped;
    const QList<QTabWidget *> tabs = dialog->findChildren<QTabWidget *>();
    // Only the pages of the first tab widget found are turned. Without tabs, one pass is enough.
    if (tabs.isEmpty()) {
        checkVisibleTexts(dialog, clipped);
    } else {
        for (int page = 0; page < tabs[0]->count(); ++page) {
            tabs[0]->setCurrentIndex(page);
            checkVisibleTexts(dialog, clipped);
        }
    }
    // Widgets outside the tabs are checked again for each page and would repeat their findings.
    clipped.removeDuplicates();

    // A title 150 pixels wide needs a dialog of at least 150 + 110 = 260 pixels.
    const int titleBar = QFontMetrics(titleFont()).horizontalAdvance(dialog->windowTitle()) + TitleBarButtons;
    if (titleBar > dialog->width())
        clipped << QString("title \"%1\": needs %2, has %3").arg(dialog->windowTitle()).arg(titleBar).arg(dialog->width());
    // The findings are gathered and printed together, so one run names every clipped text it found
    // in the dialog.
    QVERIFY2(clipped.isEmpty(), qPrintable("\n" + clipped.join('\n')));
}

QTEST_MAIN(TestDialogTexts)
#include "tst_dialogtexts.moc"
