/*
 * Lets the user build, reorder, save and load a list of batch steps and runs a copy of that list
 * on a pool thread. Each add method shows an operation's dialog and stores the answers as named
 * parameters; the tree is then rebuilt from the list, with step ids as the link back. A run claims
 * the running flag, copies the list and suspends the painter before the worker starts. The worker
 * takes the steps in turn and counts them, while a timer polls the count from the GUI thread. Once
 * the worker has cleared the flag, the next tick resumes drawing, informs the operation context
 * and reports skipped steps.
 */
#include "UI/BatchRun/runprocessesdialog.h"

#include "Core/Operations/operation.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteprunner.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processtype.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/mainwindow.h"
#include "Util/logcategories.h"
#include "Util/threadsanitizer.h"

#include "ui_runprocessesdialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace Ui {

namespace {

// The id, name and colour of a material, as a step stores them.
void addMaterial(ProcessData &step, const QString &idName, const QString &name, unsigned id)
{
    const Model::Materials::Material material = Model::Materials::MaterialFactory::instance()->getMaterial(id);
    const Model::Materials::Material::Color c = material.getColor();
    // The id stays out of the tree except under the name "DopedMaterialId"; the material's name,
    // added next, is what the user reads.
    step.addParameter(idName, id, idName == QLatin1String("DopedMaterialId"));
    step.addParameter(name, material.getName(), true);
    // The key must end in "_Color", since createProcessItem looks up a parameter's name plus that
    // ending to draw its swatch. Components from 0 to 1 are scaled and cut to whole numbers, so
    // 0.5 becomes 127.
    step.addParameter(name + QStringLiteral("_Color"),
                      QColor(int(c[0] * 255.0f), int(c[1] * 255.0f), int(c[2] * 255.0f), 255), false);
}

// A spin box's count as a step stores it.
unsigned count(int value)
{
    // Cut off at 0 first, because -1 converted directly would become the largest unsigned value.
    return unsigned(std::max(0, value));
}

// A mask as a step stores it: one byte per bit, 1 or 0.
MaskBytes maskBytes(const QBitArray &bits)
{
    // The bytes carry no row length, so a mask's width and height have to be stored as parameters
    // of their own.
    MaskBytes bytes(size_t(bits.size()), 0);
    for (int i = 0; i < bits.size(); ++i)
        bytes[size_t(i)] = bits.testBit(i) ? 1 : 0;
    return bytes;
}

} // namespace

RunProcessesDialog::RunProcessesDialog(MainWindow *window, const boost::shared_ptr<Model::Automaton::TotalVolume> &v,
                                       Core::OperationContext *c)
    : QDialog(window), form(new Ui::RunProcessesBaseDialog), mainWindow(window), volume(v), context(c), running(false),
      stepsDone(0), stepsExecuted(0)
{
    // The on_btn slots have no connect call here: setupUi connects them by name, so renaming a
    // button or its slot on one side alone breaks the link.
    form->setupUi(this);
    form->progressBar->setValue(0);
    form->progressBar->setEnabled(false);
    connect(form->treeWidget, &QTreeWidget::itemSelectionChanged, this, &RunProcessesDialog::selectionChanged);
    // Each entry carries its kind number as data, and on_btnAddProcess_clicked goes by that number
    // rather than by the entry's text or position.
    for (const Kind &kind : kinds())
        form->cbxProcess->addItem(QIcon(), QString::fromLatin1(kind.text), kind.kind);
    // Two ticks a second; the timer is started by a run and stopped by the tick that finds the run
    // over.
    progressTimer.setInterval(500);
    connect(&progressTimer, &QTimer::timeout, this, &RunProcessesDialog::updateProgress);
}

RunProcessesDialog::~RunProcessesDialog()
{
    delete form;
}

void RunProcessesDialog::repaintView()
{
    // Schedules a paint for later, unlike updateGeometry, which needs the frame drawn before it
    // returns.
    if (mainWindow)
        mainWindow->centralWidget()->update();
}

void RunProcessesDialog::setTopMask(const QBitArray &bits, int width, int height)
{
    if (!volume)
        return;
    // An empty bit array with sizes of 0, as addPhotolithography passes, takes the preview away.
    // Negative sizes are raised to 0 before the conversion to unsigned.
    volume->setTopMask(bits, unsigned(std::max(0, width)), unsigned(std::max(0, height)));
    repaintView();
}

void RunProcessesDialog::setBottomMask(const QBitArray &bits, int width, int height)
{
    if (!volume)
        return;
    volume->setBottomMask(bits, unsigned(std::max(0, width)), unsigned(std::max(0, height)));
    repaintView();
}

void RunProcessesDialog::setCellVolume(const boost::shared_ptr<Model::Automaton::TotalVolume> &created)
{
    if (!created)
        return;
    // Drawn only once the run is over: its cells change meanwhile.
    created->getPainter().setSuspended(true);
    // finishRun walks this list to resume drawing, so a run that creates several volumes resumes
    // each of them and not just the last.
    createdVolumes.push_back(created);
    // runProcessList reads this member again for each step, so the steps after the creating one
    // work on the new volume.
    volume = created;
    context->getDocument().addObject(created);
}

// Rebuilds the tree from the list, which deletes the old items along with the selection. Item
// pointers taken earlier must not be used after this call.
void RunProcessesDialog::refreshProcessTree()
{
    form->treeWidget->clear();
    unsigned number = 1;
    for (const ProcessData &step : processList)
        createProcessItem(step, form->treeWidget, number++);
    // Sized with every step open, so that the parameter names fit once a
    // step is opened; the steps are then shown closed, as created.
    form->treeWidget->expandAll();
    // Column 3, which holds the values, keeps its width.
    for (int column = 0; column < 3; ++column)
        form->treeWidget->resizeColumnToContents(column);
    form->treeWidget->collapseAll();
}

// A step fills columns 0 and 1 with its number and kind; its visible parameters become child rows
// with the name in column 2 and the value in column 3.
QTreeWidgetItem *RunProcessesDialog::createProcessItem(const ProcessData &step, QTreeWidget *tree, unsigned number)
{
    QTreeWidgetItem *item = new QTreeWidgetItem(tree);
    item->setText(0, QString::number(number));
    item->setText(1, processTypeName(step.type()));
    // Removing and moving find the step by this id, because the number shown in column 0 changes
    // whenever the list is reordered.
    item->setData(1, Qt::UserRole, unsigned(step.id()));
    const QMap<QString, QVariant> parameters = step.parameters();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        if (!step.isVisible(it.key()))
            continue;
        QTreeWidgetItem *row = new QTreeWidgetItem(item);
        row->setText(2, it.key());
        const QVariant &value = it.value();
        // A vector gets a row with its name but no value text.
        row->setText(3, value.userType() == qMetaTypeId<Util::Vector3D>() ? QString() : value.toString());
        // For "Material" this asks for "Material_Color". The result is invalid for a parameter
        // without a colour, and the row then gets no swatch.
        const QVariant color = step.parameter(it.key() + QStringLiteral("_Color"));
        if (color.isValid()) {
            QPixmap swatch(25, 25);
            swatch.fill(color.value<QColor>());
            row->setIcon(3, QIcon(swatch));
        }
    }
    item->setExpanded(false);
    return item;
}

void RunProcessesDialog::appendStep(const ProcessData &step)
{
    processList.append(step);
    refreshProcessTree();
}

// The table's order is the order of the combo box. A new kind needs a row here with its number,
// text and add method; the number is what ties the chosen entry to the method.
const std::vector<RunProcessesDialog::Kind> &RunProcessesDialog::kinds()
{
    static const std::vector<Kind> table = {
        {CVD, "CVD", &RunProcessesDialog::addCVD},
        {PVD, "PVD", &RunProcessesDialog::addPVD},
        {IsotropicEtching, "Isotropic Etching", &RunProcessesDialog::addIsotropicEtching},
        {MooreDeposition, "Moore Deposition", &RunProcessesDialog::addMooreDeposition},
        {MooreEtching, "Moore Etching", &RunProcessesDialog::addMooreEtching},
        {Photolithography, "Photolithography", &RunProcessesDialog::addPhotolithography},
        {Planarization, "Planarization", &RunProcessesDialog::addPlanarization},
        {SiWetEtching, "Si Wet Etching", &RunProcessesDialog::addSiWetEtching},
        {Electroplating, "Electroplating", &RunProcessesDialog::addElectroplating},
        {Doping, "Doping", &RunProcessesDialog::addDoping},
        {IonImplantation, "Ion Implantation", &RunProcessesDialog::addIonImplantation},
        {SpinCoating, "Spin Coating", &RunProcessesDialog::addSpinCoating},
        {SimpleRIE, "Simple RIE", &RunProcessesDialog::addSimpleRIE},
        {SiOxidation, "Thermal Oxidation", &RunProcessesDialog::addSiOxidation},
        {CreateSubstrate, "Create Substrate", &RunProcessesDialog::addCreateSubstrate},
        {SaveImage, "Save Image", &RunProcessesDialog::addSaveImage}};
    return table;
}

void RunProcessesDialog::on_btnAddProcess_clicked()
{
    if (isRunning())
        return;
    const int current = form->cbxProcess->currentData(Qt::UserRole).toInt();
    // The kind numbers in the table differ from one another, so the first match is the only one; a
    // number without a row adds nothing.
    for (const Kind &kind : kinds())
        if (kind.kind == current) {
            (this->*kind.add)();
            return;
        }
}

// The pattern of the add methods that follow: show the dialog, leave the list alone when it is
// cancelled, otherwise copy the answers into a new step and append it.
void RunProcessesDialog::addCVD()
{
    Operations::IsotropicDepositionDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(CVD);
    // The name is both the key in saved files and the label in the tree, so changing it also
    // changes which files still provide this parameter.
    step.addParameter(QStringLiteral("Thickness"), dialog.thickness(), true);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    appendStep(step);
}

void RunProcessesDialog::addIsotropicEtching()
{
    Operations::IsotropicEtchingDialog dialog(
        Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("Isotropic Etching")), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(IsotropicEtching);
    // The dialog calls this value a thickness; the step keeps it as "Depth", the key
    // addMooreEtching and addSiWetEtching use as well.
    step.addParameter(QStringLiteral("Depth"), dialog.thickness(), true);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    appendStep(step);
}

// Stores the sizes for both substrate shapes whichever was chosen. The hidden "SphericalSubstrate"
// flag records the choice, and only the rows of the chosen shape are shown in the tree.
void RunProcessesDialog::addCreateSubstrate()
{
    Operations::CreateSubstrateDialog dialog;
    dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(CreateSubstrate);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    step.addParameter(QStringLiteral("Lower Left Front Corner"), QVariant::fromValue(dialog.volumePosition()), true);
    step.addParameter(QStringLiteral("Volume Size X"), count(dialog.totalWidth()), true);
    step.addParameter(QStringLiteral("Volume Size Y"), count(dialog.totalLength()), true);
    step.addParameter(QStringLiteral("Volume Size Z"), count(dialog.totalHeight()), true);
    const bool spherical = dialog.isSphericalSubstrate();
    step.addParameter(QStringLiteral("SphericalSubstrate"), spherical, false);
    int dx = 0, dy = 0, dz = 0, cx = 0, cy = 0, cz = 0;
    // Both calls fill their arguments by reference, so they have to come before the two tables
    // below copy the numbers.
    dialog.substratePosition(dx, dy, dz);
    dialog.substrateCenter(cx, cy, cz);
    const std::pair<const char *, int> box[] = {{"Substrate Size X", dialog.substrateWidth()},
                                                {"Substrate Size Y", dialog.substrateLength()},
                                                {"Substrate Size Z", dialog.substrateHeight()},
                                                {"Substrate Delta X", dx},
                                                {"Substrate Delta Y", dy},
                                                {"Substrate Delta Z", dz}};
    // Box rows are visible for a box and the ball rows further down for a sphere, so the two
    // groups are never shown together. Sizes, offsets and centre all go through count and are
    // stored as unsigned.
    for (const auto &entry : box)
        step.addParameter(QString::fromLatin1(entry.first), count(entry.second), !spherical);
    const std::pair<const char *, int> ball[] = {{"Substrate Center X", cx},
                                                 {"Substrate Center Y", cy},
                                                 {"Substrate Center Z", cz},
                                                 {"Substrate Radius", dialog.substrateRadius()}};
    for (const auto &entry : ball)
        step.addParameter(QString::fromLatin1(entry.first), count(entry.second), spherical);
    appendStep(step);
}

void RunProcessesDialog::addDoping()
{
    Operations::DopingOptionsDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(Doping);
    step.addParameter(QStringLiteral("Doping Depth"), dialog.dopingDepth(), true);
    // This id name is the one addMaterial shows in the tree, so the step lists the id as well as
    // the material's name.
    addMaterial(step, QStringLiteral("DopedMaterialId"), QStringLiteral("Doped Material"),
                unsigned(dialog.dopedMaterial()));
    appendStep(step);
}

void RunProcessesDialog::addElectroplating()
{
    Operations::ElectrodepositionDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(Electroplating);
    step.addParameter(QStringLiteral("Film Thickness"), dialog.thickness(), true);
    // Two materials in one step need different names, or the second would replace the first; their
    // colours go under "Conducting Material_Color" and "Deposited Material_Color".
    addMaterial(step, QStringLiteral("ConductingMaterialId"), QStringLiteral("Conducting Material"),
                dialog.conductingMaterial());
    addMaterial(step, QStringLiteral("DepositedMaterialId"), QStringLiteral("Deposited Material"), dialog.material());
    appendStep(step);
}

// Shared by the two Moore steps. The label is just the prompt in the dialog, while parameter is
// the key the value is stored under.
void RunProcessesDialog::addMoore(int kind, const QString &label, const QString &parameter)
{
    Operations::MooreOptionsDialog dialog;
    dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    dialog.setLabelText(label);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(kind);
    step.addParameter(parameter, count(dialog.value()), true);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    appendStep(step);
}

void RunProcessesDialog::addMooreDeposition()
{
    // The label is translated but the key is not, so a saved list does not depend on the language
    // of the user interface.
    addMoore(MooreDeposition, tr("Film Thickness"), QStringLiteral("Thickness"));
}

void RunProcessesDialog::addMooreEtching()
{
    addMoore(MooreEtching, tr("Etch Depth"), QStringLiteral("Depth"));
}

void RunProcessesDialog::addPVD()
{
    Operations::AnisotropicDepositionDialog dialog(
        Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("PVD")), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(PVD);
    step.addParameter(QStringLiteral("Thickness"), dialog.thickness(), true);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    const int side = dialog.depositSide();
    // The side is stored twice: as a hidden number under "DepositOn" and as readable text under
    // "Deposit On". The space keeps the two keys apart.
    step.addParameter(QStringLiteral("DepositOn"), side, false);
    step.addParameter(QStringLiteral("Deposit On"), Operations::AnisotropicDepositionDialog::depositSideText(side), true);
    step.addParameter(QStringLiteral("Horizontal to Vertical Ratio"), dialog.horizontalRatio(), true);
    appendStep(step);
}

void RunProcessesDialog::addPlanarization()
{
    Operations::PlanarizationOptionsDialog dialog;
    // As for the step itself: heights up to the volume's, when there is one.
    if (volume)
        dialog.setHeightLimit(volume->getSizeZ());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(Planarization);
    step.addParameter(QStringLiteral("Maximum Height"), dialog.maximumHeight(), true);
    step.addParameter(QStringLiteral("Minimum Height"), dialog.minimumHeight(), true);
    appendStep(step);
}

void RunProcessesDialog::addSpinCoating()
{
    Operations::SpinCoatingOptionsDialog dialog;
    dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    // Without a volume there is no height to limit by, and the dialog keeps its own range.
    if (volume)
        dialog.setHeightLimit(volume->getSizeZ());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(SpinCoating);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    step.addParameter(QStringLiteral("Maximum Height"), dialog.depositionHeight(), true);
    appendStep(step);
}

void RunProcessesDialog::addSimpleRIE()
{
    Operations::SimpleRIEDialog dialog;
    dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(SimpleRIE);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    step.addParameter(QStringLiteral("Etch Depth"), count(dialog.etchDepth()), true);
    const bool bottom = dialog.etchFromBottom(), top = dialog.etchFromTop();
    // Bottom counts 2 and top 1, so both together give 3 and neither gives 0.
    step.addParameter(QStringLiteral("EtchDirectionValue"), (bottom ? 2 : 0) + (top ? 1 : 0), false);
    QString direction;
    if (bottom)
        direction = QStringLiteral("Bottom");
    // Adds " and " only when the text already holds "Bottom": both sides read "Bottom and Top",
    // the top alone reads "Top".
    if (top)
        direction += (direction.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("Top");
    step.addParameter(QStringLiteral("Etch Direction"), direction, true);
    appendStep(step);
}

void RunProcessesDialog::addSiWetEtching()
{
    Operations::BCAEtchingDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(SiWetEtching);
    // The depth is the step's only parameter; no material is stored for this kind.
    step.addParameter(QStringLiteral("Depth"), dialog.etchDepth(), true);
    appendStep(step);
}

void RunProcessesDialog::addPhotolithography()
{
    Operations::PhotolithographyDialog dialog(this, this);
    dialog.setMaterials(Model::Materials::MaterialFactory::instance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(Photolithography);
    addMaterial(step, QStringLiteral("MaterialId"), QStringLiteral("Material"), dialog.material());
    // Hidden because the mask has one entry per bit and would flood the tree; the file path,
    // height and width stand for it there.
    step.addParameter(QStringLiteral("Top Mask"), QVariant::fromValue(maskBytes(dialog.topMask())), false);
    step.addParameter(QStringLiteral("Top Mask File"), dialog.topMaskPath(), true);
    step.addParameter(QStringLiteral("Top Mask Height"), dialog.topMaskHeight(), true);
    step.addParameter(QStringLiteral("Top Mask Width"), dialog.topMaskWidth(), true);
    step.addParameter(QStringLiteral("Bottom Mask"), QVariant::fromValue(maskBytes(dialog.bottomMask())), false);
    step.addParameter(QStringLiteral("Bottom Mask File"), dialog.bottomMaskPath(), true);
    step.addParameter(QStringLiteral("Bottom Mask Height"), dialog.bottomMaskHeight(), true);
    step.addParameter(QStringLiteral("Bottom Mask Width"), dialog.bottomMaskWidth(), true);
    appendStep(step);
    // The previews go once the step is in the list.
    if (volume) {
        setBottomMask(QBitArray(), 0, 0);
        setTopMask(QBitArray(), 0, 0);
    }
    repaintView();
}

void RunProcessesDialog::addIonImplantation()
{
    Operations::IonImplantationOptionsDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(IonImplantation);
    step.addParameter(QStringLiteral("Annealing Distance"), dialog.annealingDistance(), true);
    step.addParameter(QStringLiteral("Implantation Depth"), dialog.implantationDepth(), true);
    // Uses the same two names as addDoping, so the id is visible for this step too.
    addMaterial(step, QStringLiteral("DopedMaterialId"), QStringLiteral("Doped Material"), dialog.dopedMaterial());
    appendStep(step);
}

void RunProcessesDialog::addSiOxidation()
{
    Operations::SimpleOxidationOptionsDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProcessData step(SiOxidation);
    // The two flags are stored hidden and also decide which rows the tree shows: pressure,
    // temperature and time for a timed oxidation, the thickness for a target thickness. The values
    // of the other mode are stored all the same.
    const bool forTime = dialog.isOxidationTimeSet();
    const bool toThickness = dialog.isOxideThicknessSet();
    step.addParameter(QStringLiteral("Micron Conversion"), dialog.micronConversion(), true);
    step.addParameter(QStringLiteral("Oxidation Pressure"), dialog.oxidationPressure(), forTime);
    step.addParameter(QStringLiteral("Oxidation Temperature"), dialog.oxidationTemperature(), forTime);
    step.addParameter(QStringLiteral("Oxidation Time"), dialog.oxidationTime(), forTime);
    step.addParameter(QStringLiteral("OxidationTimeSet"), forTime, false);
    step.addParameter(QStringLiteral("Oxidation Thickness"), dialog.oxideThickness(), toThickness);
    step.addParameter(QStringLiteral("OxidationThicknessSet"), toThickness, false);
    appendStep(step);
}

void RunProcessesDialog::addSaveImage()
{
    // Only the file name is asked for here; the picture is taken when the step runs. Any question
    // about replacing an existing file therefore comes now and not during the run.
    const QString name =
        QFileDialog::getSaveFileName(this, tr("Save Image"), QDir::homePath(), tr("Image Files (*.png *.jpg *.bmp)"));
    if (name.isEmpty())
        return;
    ProcessData step(SaveImage);
    step.addParameter(QStringLiteral("Filename"), name, true);
    appendStep(step);
}

void RunProcessesDialog::on_btnRemoveProcess_clicked()
{
    if (isRunning())
        return;
    // The ids are collected first, because refreshProcessTree deletes the items they come from.
    QList<unsigned> ids;
    for (const QTreeWidgetItem *item : form->treeWidget->selectedItems())
        ids.append(item->data(1, Qt::UserRole).toUInt());
    QList<ProcessData> kept;
    for (const ProcessData &step : processList)
        if (!ids.contains(unsigned(step.id())))
            kept.append(step);
    processList = kept;
    refreshProcessTree();
}

// Moves the first selected step by offset places, -1 for up and 1 for down, by swapping it with
// the step there.
void RunProcessesDialog::moveSelected(int offset)
{
    if (isRunning())
        return;
    const QList<QTreeWidgetItem *> selected = form->treeWidget->selectedItems();
    if (selected.isEmpty())
        return;
    const unsigned id = selected.first()->data(1, Qt::UserRole).toUInt();
    int index = -1;
    for (int i = 0; i < processList.size(); ++i)
        if (unsigned(processList[i].id()) == id)
            index = i;
    // An unknown id leaves index at -1, and a step at either end has no neighbour to swap with: in
    // a list of three, index 2 with offset 1 gives 3 and nothing moves.
    const int other = index + offset;
    if (index < 0 || other < 0 || other >= processList.size())
        return;
    processList.swapItemsAt(index, other);
    refreshProcessTree();
    // The rebuild dropped the selection. Selecting the step at its new place lets repeated clicks
    // carry the same step on; top-level items stand in list order, so other is also the item's
    // index.
    form->treeWidget->setCurrentItem(form->treeWidget->topLevelItem(other));
}

void RunProcessesDialog::on_btnMoveUp_clicked()
{
    moveSelected(-1);
}

void RunProcessesDialog::on_btnMoveDown_clicked()
{
    moveSelected(1);
}

// Only whole steps can stay selected: choosing a parameter row, which has a parent, clears the
// selection. Clearing sends this signal again, and the empty selection then ends it.
void RunProcessesDialog::selectionChanged()
{
    const QList<QTreeWidgetItem *> selected = form->treeWidget->selectedItems();
    if (!selected.isEmpty() && selected.first()->parent())
        form->treeWidget->clearSelection();
}

// Allowed during a run as well, since it only reads the list and the worker walks its own copy.
// The archiver takes its copy before the file dialog opens.
void RunProcessesDialog::on_btnSaveList_clicked()
{
    ProcessListArchiver archiver(processList);
    QFileDialog chooser(this, tr("Process List File"), QDir::homePath(), tr("Process List (*.plst)"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    // A name without a suffix gets ".plst", or Load List would not show the file.
    chooser.setDefaultSuffix(QStringLiteral("plst"));
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QString name = chooser.selectedFiles().value(0);
    if (name.isEmpty())
        return;
    if (!archiver.saveProcessList(name))
        QMessageBox::warning(this, tr("Save List"), tr("The process list could not be saved to %1.").arg(name));
}

void RunProcessesDialog::on_btnLoadList_clicked()
{
    if (isRunning())
        return;
    const QString name = QFileDialog::getOpenFileName(this, tr("Process List File"), QDir::homePath(),
                                                      tr("Process List (*.plst)"));
    if (name.isEmpty())
        return;
    // Loading appends, so it starts from an empty list. The current list is replaced only after a
    // full read, and a bad file leaves it as it was.
    QList<ProcessData> loaded;
    if (!ProcessListArchiver().loadProcessList(name, loaded)) {
        QMessageBox::warning(this, tr("Load List"), tr("%1 is not a readable process list.").arg(name));
        return;
    }
    processList = loaded;
    refreshProcessTree();
}

void RunProcessesDialog::on_btnRun_clicked()
{
    form->progressBar->setValue(0);
    form->progressBar->setEnabled(true);
    form->progressBar->setRange(0, processList.size());
    bool idle = false;
    // Tests and sets the flag in one step, so a second start during a run fails here. The acquire
    // half pairs with the release at the end of runProcessList, which makes the previous run's
    // results visible before they are reset below.
    if (!running.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
        return;
    // The worker runs its own copy; the run's volume is drawn once it is over.
    runList = processList;
    // These members are plain data that the worker writes, so they are reset after the flag is won
    // and before the worker is started.
    stepsExecuted = 0;
    createdVolumes.clear();
    skipped.clear();
    if (volume)
        volume->getPainter().setSuspended(true);
    progressTimer.start();
    // The pool deletes the Worker after its run, as is the default for a QRunnable.
    QThreadPool::globalInstance()->start(new Worker(this));
}

RunProcessesDialog::Worker::Worker(RunProcessesDialog *dialog) : dialog(dialog)
{
    // The pool hands the task to its thread inside Qt, where ThreadSanitizer cannot see it.
    Util::ThreadSanitizer::release(this);
}

void RunProcessesDialog::Worker::run()
{
    // Pairs with the release in the constructor on the same address, so that what the GUI thread
    // wrote before the start, such as runList, counts as handed over.
    Util::ThreadSanitizer::acquire(this);
    dialog->runProcessList();
}

// Runs on the pool thread. During the loop the GUI thread follows it through the atomic stepsDone
// and running; the skipped lines and the executed count are read after running is false.
void RunProcessesDialog::runProcessList()
{
    stepsDone.store(0);
    int position = 0;
    for (const ProcessData &step : runList) {
        ++position;
        // Without a volume only a step that creates one can run, so the run ends at the first
        // other step. The steps left over are neither counted nor listed as skipped.
        if (!volume && step.type() != CreateSubstrate)
            break;
        // A fresh runner for each step takes the volume as it stands now, which an earlier "Create
        // Substrate" step may have replaced.
        BatchStepRunner runner(&step, volume, this, context);
        const BatchStepRunner::Outcome outcome = runner.run();
        // A wet etch that stopped short but kept its changes counts as executed and is also listed
        // among the skipped, because its outcome is not Done.
        if (outcome == BatchStepRunner::Done || runner.changedCellsAnyway())
            ++stepsExecuted;
        if (outcome != BatchStepRunner::Done) {
            // The line reads like "#2 name: reason". Name and reason go in with one arg call, so a
            // percent sign followed by a digit in either is not taken for a placeholder.
            const QString line = QStringLiteral("#%1 %2: %3").arg(position).arg(processTypeName(step.type()), runner.getReason());
            qCDebug(Util::lcShell) << "UI/BatchRun/runprocessesdialog" << __LINE__ << Q_FUNC_INFO << "Step skipped"
                                   << line;
            skipped.append(line);
        }
        // Skipped steps count too, so the bar reaches its end when the whole list has been gone
        // through.
        stepsDone.fetch_add(1);
    }
    // Must stay the last action: after it the GUI thread may finish the run and read or reset the
    // members written above. The release order makes those writes visible to whoever reads the
    // flag with acquire.
    running.store(false, std::memory_order_release);
}

void RunProcessesDialog::updateProgress()
{
    form->progressBar->setValue(stepsDone.load());
    if (running.load(std::memory_order_acquire))
        return;
    // Stopped before the message boxes below, which run their own event loop; a timer still
    // ticking there would finish the run a second time.
    progressTimer.stop();
    finishRun();
    // There is still no volume if none was there at the start and no step created one; the count
    // is then set back to 0.
    if (volume) {
        repaintView();
    } else {
        QMessageBox::critical(this, tr("Missing Cell Volume"),
                              tr("No cell volume was selected and a cell volume was not created. The cell volume "
                                 "must be created before any other process."),
                              QMessageBox::Ok);
        stepsDone.store(0);
    }
    // Read once more, because a step may have ended between the first read and the flag: the bar
    // set to 4 above moves on to 5 here.
    form->progressBar->setValue(stepsDone.load());
}

void RunProcessesDialog::finishRun()
{
    // Handles each volume made in this run, including those a later step replaced.
    for (const auto &created : createdVolumes) {
        created->getPainter().setSuspended(false);
        created->getPainter().rebuild();
    }
    if (volume) {
        // Also needed when the run created nothing, as the list above is then empty. A volume that
        // is in both is simply rebuilt twice.
        volume->getPainter().setSuspended(false);
        volume->getPainter().rebuild();
    }
    // No earlier undo may wipe what the batch did.
    if (stepsExecuted > 0) {
        // The run belongs to the operation that opened this dialog.
        const auto operation = context->getCurrentOperation();
        // There may be no current operation, in which case the dialog's title serves as the name.
        context->cellsChangedOutsideUndo(operation ? operation->getName() : windowTitle().toStdString());
    }
    // Comes last because the box waits for the user. With two of five steps skipped it says "2 of
    // 5 steps were skipped:" and then gives one line for each; the total comes from runList, the
    // list that was actually run.
    if (!skipped.isEmpty())
        QMessageBox::information(this, tr("Batch Run"),
                                 tr("%1 of %2 steps were skipped:").arg(skipped.size()).arg(runList.size()) +
                                     QLatin1Char('\n') + skipped.join(QLatin1Char('\n')));
}

// Lifts the suspension in the middle of a run for one frame and saves that frame when a file name
// is given. The order matters: resume, rebuild, paint, save, suspend.
void RunProcessesDialog::updateGeometry(QString filename)
{
    if (volume) {
        // The worker waits meanwhile: the painter may read the cells.
        volume->getPainter().setSuspended(false);
        volume->getPainter().rebuild();
    }
    // Drawn now: once this returns the painter is suspended again and a
    // later frame would leave the volume out.
    if (mainWindow)
        mainWindow->repaintCentralWidget();
    // Saved while the painter is still active, after the direct repaint, so that the picture
    // includes the volume.
    if (!filename.isEmpty() && mainWindow)
        mainWindow->saveImage(filename);
    // The worker goes on changing cells after this returns, so drawing has to be off again by
    // then.
    if (volume)
        volume->getPainter().setSuspended(true);
}

// The button, reject and closeEvent each refuse while a run is on, because the worker holds a
// plain pointer to this dialog and uses its members until the last step.
void RunProcessesDialog::on_btnClose_clicked()
{
    if (!isRunning())
        close();
}

void RunProcessesDialog::reject()
{
    // Escape ends up here without passing through the Close button, hence the test of its own.
    if (!isRunning())
        QDialog::reject();
}

void RunProcessesDialog::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        // Ignoring the event keeps the window open when it is closed from its title bar or by the
        // system.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace Ui
