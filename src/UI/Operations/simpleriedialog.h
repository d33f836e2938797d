#ifndef UI_OPERATIONS_SIMPLERIEDIALOG_H
#define UI_OPERATIONS_SIMPLERIEDIALOG_H

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class SimpleRIEForm;

namespace Operations {

// The options of the simple RIE: the etched material, the depth in cell
// layers and the directions.
class SimpleRIEDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SimpleRIEDialog(QWidget *parent = nullptr);
    ~SimpleRIEDialog() override;

    // Appends one item per material.
    void setMaterials(const std::vector<Model::Materials::Material> &materials);
    unsigned material() const;
    int etchDepth() const;
    bool etchFromTop() const;
    bool etchFromBottom() const;

private:
    Ui::SimpleRIEForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
