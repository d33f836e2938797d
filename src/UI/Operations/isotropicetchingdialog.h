#ifndef UI_OPERATIONS_ISOTROPICETCHINGDIALOG_H
#define UI_OPERATIONS_ISOTROPICETCHINGDIALOG_H

#include <QDialog>

namespace Model {
namespace Process {
class Process;
}
} // namespace Model

namespace Ui {
class IsotropicEtchingForm;

namespace Operations {

// The options of the isotropic etching: etch depth and a material
// compatible with the given process, whose name titles the dialog.
class IsotropicEtchingDialog : public QDialog
{
    Q_OBJECT

public:
    // The step's own dialog, for the process "Isotropic Etching".
    explicit IsotropicEtchingDialog(QWidget *parent = nullptr);
    explicit IsotropicEtchingDialog(const Model::Process::Process &process, QWidget *parent = nullptr);
    ~IsotropicEtchingDialog() override;

    double thickness() const;
    unsigned material() const;

private:
    Ui::IsotropicEtchingForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
