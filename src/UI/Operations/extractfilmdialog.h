#ifndef UI_OPERATIONS_EXTRACTFILMDIALOG_H
#define UI_OPERATIONS_EXTRACTFILMDIALOG_H

#include "Model/Materials/material.h"

#include <QDialog>

#include <vector>

namespace Ui {
class ExtractFilmForm;

namespace Operations {

// The options of the film extraction: the material and whether to turn the
// copy upside down.
class ExtractFilmDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExtractFilmDialog(QWidget *parent = nullptr);
    ~ExtractFilmDialog() override;

    unsigned material() const;
    bool invertFilm() const;
    void setMaterials(const std::vector<Model::Materials::Material> &materials);

private:
    Ui::ExtractFilmForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
