#ifndef UI_OPERATIONS_EXTRACTMODELDIALOG_H
#define UI_OPERATIONS_EXTRACTMODELDIALOG_H

#include <QDialog>

#include <boost/weak_ptr.hpp>

namespace Core {
namespace Operations {
class Operation;
class RunModelExtraction;
}
} // namespace Core

namespace Ui {
class ExtractModelForm;

namespace Operations {

// The modeless tool window of the model extraction: one button per step,
// each enabled once the step before ran. Closing it ends the operation; it
// deletes itself when closed.
class ExtractModelDialog : public QDialog
{
    Q_OBJECT

public:
    ExtractModelDialog(QWidget *parent, Core::Operations::RunModelExtraction *operation);
    ~ExtractModelDialog() override;

    // Where the save-file dialog starts: the home folder, then the last file chosen.
    static QString &netlistFolder();

public slots:
    void runStepOneClicked();
    void runStepTwoClicked();
    void runStepThreeClicked();

    // Escape in the dialog closes it like its close button, so the
    // operation ends instead of staying open behind a deleted dialog.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The operation while it lives; the dialog never keeps it alive.
    boost::shared_ptr<Core::Operations::RunModelExtraction> lockOperation() const;

    Ui::ExtractModelForm *ui;
    Core::Operations::RunModelExtraction *operation;
    boost::weak_ptr<Core::Operations::Operation> reference;
};

} // namespace Operations
} // namespace Ui

#endif
