/*
 * Builds the deposition dialog for one process and translates its widgets into plain values. The
 * constructor without a process looks up "PVD" and delegates to the other, which fills the
 * material list and the title. The accessors read the widgets live, so they must be called while
 * the dialog exists.
 */
#include "UI/Operations/anisotropicdepositiondialog.h"

#include "Model/Process/processfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_anisotropicdepositiondialog.h"

namespace Ui {
namespace Operations {

AnisotropicDepositionDialog::AnisotropicDepositionDialog(QWidget *parent)
    : AnisotropicDepositionDialog(Model::Process::ProcessFactory::instance()->getProcess(QStringLiteral("PVD")),
                                  parent)
{
}

AnisotropicDepositionDialog::AnisotropicDepositionDialog(const Model::Process::Process &process, QWidget *parent)
    : QDialog(parent), ui(new Ui::AnisotropicDepositionBaseDialog)
{
    ui->setupUi(this);
    // Must follow setupUi(), which creates the list and the button box used here.
    MaterialComboBox::fill(ui->cbxMaterials, process.getCompatibleMaterials(), ui->buttonBox);
    setWindowTitle(process.getName() + tr(" Options"));
}

AnisotropicDepositionDialog::~AnisotropicDepositionDialog()
{
    // The ui object is not a QObject, so Qt's parent ownership doesn't delete it; the widgets
    // themselves belong to the dialog.
    delete ui;
}

unsigned AnisotropicDepositionDialog::material() const
{
    return MaterialComboBox::currentMaterial(ui->cbxMaterials);
}

double AnisotropicDepositionDialog::thickness() const
{
    return ui->dbxFilmThickness->value();
}

double AnisotropicDepositionDialog::horizontalRatio() const
{
    return ui->dbxHVRatio->value();
}

int AnisotropicDepositionDialog::depositSide() const
{
    if (ui->radDepositOnBottom->isChecked())
        return 2;
    if (ui->radDepositOnTopAndBottom->isChecked())
        return 3;
    // Top is the fallback: it is returned whenever neither of the other two buttons is checked.
    return 1;
}

// Uses the same codes as depositSide(), so the two must change together. A code outside 1 to 3,
// such as 0, gives a null string.
QString AnisotropicDepositionDialog::depositSideText(int side)
{
    switch (side) {
    case 1:
        return QStringLiteral("On Top");
    case 2:
        return QStringLiteral("On Bottom");
    case 3:
        return QStringLiteral("On Top and Bottom");
    default:
        return QString();
    }
}

} // namespace Operations
} // namespace Ui
