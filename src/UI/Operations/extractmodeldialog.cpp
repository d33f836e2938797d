/*
 * Drives an extraction in three button steps on an operation the dialog does not own. Each click
 * first turns the weak reference into a shared pointer and does nothing if the operation is gone.
 * Steps one and two pass on to the next button, step three offers its text for saving, and
 * closeEvent ends the operation.
 */
#include "UI/Operations/extractmodeldialog.h"

#include "Core/Operations/runmodelextraction.h"

#include "ui_extractmodeldialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <boost/shared_ptr.hpp>

namespace Ui {
namespace Operations {

QString &ExtractModelDialog::netlistFolder()
{
    static QString folder = QDir::homePath();
    return folder;
}

// op must be non-null and already held by a shared pointer; otherwise weak_from_this gives an
// empty reference and the buttons do nothing.
ExtractModelDialog::ExtractModelDialog(QWidget *parent, Core::Operations::RunModelExtraction *op)
    : QDialog(parent, Qt::Tool), ui(new Ui::ExtractModelForm), operation(op), reference(op->weak_from_this())
{
    ui->setupUi(this);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->btnStepOne, &QPushButton::clicked, this, &ExtractModelDialog::runStepOneClicked);
    connect(ui->btnStepTwo, &QPushButton::clicked, this, &ExtractModelDialog::runStepTwoClicked);
    connect(ui->btnStepThree, &QPushButton::clicked, this, &ExtractModelDialog::runStepThreeClicked);
}

ExtractModelDialog::~ExtractModelDialog()
{
    delete ui;
}

boost::shared_ptr<Core::Operations::RunModelExtraction> ExtractModelDialog::lockOperation() const
{
    const boost::shared_ptr<Core::Operations::Operation> alive = reference.lock();
    // Shares ownership with alive but points at RunModelExtraction, so no cast is needed and the
    // raw pointer is handed out only while its object lives.
    return alive ? boost::shared_ptr<Core::Operations::RunModelExtraction>(alive, operation)
                 : boost::shared_ptr<Core::Operations::RunModelExtraction>();
}

void ExtractModelDialog::runStepOneClicked()
{
    const auto op = lockOperation();
    if (!op)
        return;
    op->runStepOne();
    ui->btnStepOne->setEnabled(false);
    ui->btnStepTwo->setEnabled(true);
}

void ExtractModelDialog::runStepTwoClicked()
{
    const auto op = lockOperation();
    if (!op)
        return;
    op->runStepTwo();
    ui->btnStepTwo->setEnabled(false);
    ui->btnStepThree->setEnabled(true);
}

void ExtractModelDialog::runStepThreeClicked()
{
    const auto op = lockOperation();
    if (!op)
        return;
    const QString text = op->runStepThree();
    // The button of this step is not disabled, so the step can be repeated after an empty result
    // or a cancelled save.
    if (text.isEmpty()) {
        QMessageBox::information(this, "No model data", "No model data was extracted.", QMessageBox::Ok);
        return;
    }
    const QString fileName = QFileDialog::getSaveFileName(this, "Save netlist", netlistFolder(), "Circuit files *.cir");
    if (fileName.isEmpty())
        return;
    // Keeps the full path, so the next save dialog also proposes this file name.
    netlistFolder() = fileName;
    if (!op->saveNetlist(fileName, text))
        QMessageBox::warning(nullptr, "File Error", "Unable to save to selected file!", QMessageBox::Ok);
}

void ExtractModelDialog::reject()
{
    close();
}

void ExtractModelDialog::closeEvent(QCloseEvent *event)
{
    // The end releases the context's reference; this one outlives the call.
    if (const auto op = lockOperation())
        op->end();
    // QDialog's own closeEvent would call reject, which calls close again here, so the event is
    // accepted directly.
    event->accept();
}

} // namespace Operations
} // namespace Ui
