// The guard differs from the form header's (ui_editcompatiblematerialsdialog.h uses UI_EDITCOMPATIBLEMATERIALSDIALOG_H).
#ifndef KELVANE_UI_EDITCOMPATIBLEMATERIALSDIALOG_H
#define KELVANE_UI_EDITCOMPATIBLEMATERIALSDIALOG_H

#include "Model/Process/process.h"

#include <QDialog>

#include <vector>

namespace Ui {
class EditCompatibleMaterialsBaseDialog;

// Edits, on a copy of the registry's processes, which materials each process
// may use.
class EditCompatibleMaterialsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditCompatibleMaterialsDialog(QWidget *parent = nullptr);
    ~EditCompatibleMaterialsDialog() override;

    const std::vector<Model::Process::Process> &processes() const { return processList; }
    // Fills both lists for the current process.
    void refreshLists();

private slots:
    void on_cbxProcess_currentIndexChanged(int index);
    void on_btnInsert_clicked(bool checked);
    void on_btnRemove_clicked(bool checked);

private:
    Ui::EditCompatibleMaterialsBaseDialog *form;
    // An element of processList, or none.
    Model::Process::Process *currentProcess;
    std::vector<Model::Process::Process> processList;
};

} // namespace Ui

#endif
