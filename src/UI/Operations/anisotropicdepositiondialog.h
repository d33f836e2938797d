#ifndef UI_OPERATIONS_ANISOTROPICDEPOSITIONDIALOG_H
#define UI_OPERATIONS_ANISOTROPICDEPOSITIONDIALOG_H

#include <QDialog>
#include <QString>

namespace Model {
namespace Process {
class Process;
}
} // namespace Model

namespace Ui {
class AnisotropicDepositionBaseDialog;

namespace Operations {

// The options of the PVD step: a material compatible with the process, film
// thickness, horizontal ratio and the deposited side; the process's name
// titles the dialog. OK is disabled while the material list is empty.
class AnisotropicDepositionDialog : public QDialog
{
    Q_OBJECT

public:
    // The step's own dialog, for the process "PVD".
    explicit AnisotropicDepositionDialog(QWidget *parent = nullptr);
    explicit AnisotropicDepositionDialog(const Model::Process::Process &process, QWidget *parent = nullptr);
    ~AnisotropicDepositionDialog() override;

    unsigned material() const;
    double thickness() const;
    double horizontalRatio() const;
    // 1 top, 2 bottom, 3 both.
    int depositSide() const;

    static QString depositSideText(int side);

private:
    Ui::AnisotropicDepositionBaseDialog *ui;
};

} // namespace Operations
} // namespace Ui

#endif
