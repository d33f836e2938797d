/*
 * Works on a private copy of the registry's processes: the combo box picks one, and the two
 * buttons move materials into or out of its compatible set. Each change goes first to the process
 * in processList, and refreshLists then rebuilds both list widgets from it, so the widgets never
 * hold state of their own. The registry is only read here; a caller collects the edited copy
 * through processes().
 */
#include "UI/editcompatiblematerialsdialog.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_editcompatiblematerialsdialog.h"

#include <QIcon>

#include <set>

namespace Ui {

namespace {

void addItem(QListWidget *list, const QString &text, unsigned id)
{
    QListWidgetItem *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, id);
    list->addItem(item);
}

} // namespace

EditCompatibleMaterialsDialog::EditCompatibleMaterialsDialog(QWidget *parent)
    : QDialog(parent), form(new Ui::EditCompatibleMaterialsBaseDialog), currentProcess(nullptr),
      processList(Model::Process::ProcessFactory::instance()->getProcesses())
{
    // Must run before the items are added: it connects the on_... slots by name, and the first
    // item added fires the combo box's slot.
    form->setupUi(this);
    // The first item becomes current and shows its process at once.
    for (const Model::Process::Process &process : processList)
        form->cbxProcess->addItem(QIcon(), process.getName(), unsigned(process.getId()));
    Ui::Operations::MaterialComboBox::fitPopup(form->cbxProcess);
}

EditCompatibleMaterialsDialog::~EditCompatibleMaterialsDialog()
{
    delete form;
}

void EditCompatibleMaterialsDialog::on_cbxProcess_currentIndexChanged(int index)
{
    // Processes are matched by the id stored with the item, not by row. The pointer leads into
    // processList, so that vector must not grow or be reassigned while the dialog lives.
    const unsigned id = form->cbxProcess->itemData(index, Qt::UserRole).toUInt();
    for (Model::Process::Process &process : processList) {
        if (unsigned(process.getId()) == id) {
            currentProcess = &process;
            break;
        }
    }
    refreshLists();
}

void EditCompatibleMaterialsDialog::refreshLists()
{
    if (!currentProcess || currentProcess->getId() == 0)
        return;
    const boost::shared_ptr<Model::Materials::MaterialFactory> registry = Model::Materials::MaterialFactory::instance();
    form->listCompatibleMaterials->clear();
    // Splits the registry in two: with materials 1, 2 and 3 and a process that allows 2, the
    // left-over list gets 1 and 3.
    std::set<unsigned> shown;
    for (const unsigned id : currentProcess->getCompatibleMaterialIds()) {
        // An id the registry lacks keeps its own id, so "<<" can still remove it.
        const Model::Materials::Material material = registry->getMaterial(id);
        const QString text =
            material.getId() == id ? material.getName() : tr("Unknown material %1").arg(id);
        addItem(form->listCompatibleMaterials, text, id);
        shown.insert(id);
    }
    form->listAvailableMaterials->clear();
    for (const Model::Materials::Material &material : registry->getMaterials()) {
        if (!shown.count(material.getId()))
            addItem(form->listAvailableMaterials, material.getName(), material.getId());
    }
}

void EditCompatibleMaterialsDialog::on_btnInsert_clicked(bool)
{
    if (!currentProcess)
        return;
    // The ids are read before refreshLists, whose clear() deletes the items.
    for (const QListWidgetItem *item : form->listAvailableMaterials->selectedItems())
        currentProcess->addCompatibleMaterial(item->data(Qt::UserRole).toUInt());
    form->listAvailableMaterials->clearSelection();
    form->listCompatibleMaterials->clearSelection();
    refreshLists();
}

void EditCompatibleMaterialsDialog::on_btnRemove_clicked(bool)
{
    if (!currentProcess)
        return;
    const QList<QListWidgetItem *> taken = form->listCompatibleMaterials->selectedItems();
    std::vector<unsigned> ids;
    for (const QListWidgetItem *item : taken)
        ids.push_back(item->data(Qt::UserRole).toUInt());
    form->listCompatibleMaterials->clearSelection();
    for (const unsigned id : ids)
        currentProcess->removeCompatibleMaterial(id);
    form->listAvailableMaterials->clearSelection();
    form->listCompatibleMaterials->clearSelection();
    refreshLists();
}

} // namespace Ui
