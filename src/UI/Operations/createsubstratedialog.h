#ifndef UI_OPERATIONS_CREATESUBSTRATEDIALOG_H
#define UI_OPERATIONS_CREATESUBSTRATEDIALOG_H

#include "Model/Materials/material.h"
#include "Util/vector3d.h"

#include <QDialog>

#include <vector>

namespace Ui {
class CreateSubstrateDialogForm;

namespace Operations {

// The new volume's cell counts and position, the substrate material, and a
// box (extent and corner) or a sphere (radius and centre) inside it. The
// limits keep the substrate's corner and centre inside the volume.
class CreateSubstrateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CreateSubstrateDialog(QWidget *parent = nullptr);
    ~CreateSubstrateDialog() override;

    int totalWidth() const;
    int totalLength() const;
    int totalHeight() const;
    Util::Vector3D volumePosition() const;
    unsigned material() const;
    bool isSphericalSubstrate() const;
    int substrateRadius() const;
    void substrateCenter(int &x, int &y, int &z) const;
    void substratePosition(int &x, int &y, int &z) const;
    int substrateWidth() const;
    int substrateLength() const;
    int substrateHeight() const;

    // Appends one item per material to the material list.
    void setMaterials(const std::vector<Model::Materials::Material> &materials);

public slots:
    void updateLimitX(int newValue);
    void updateLimitY(int newValue);
    void updateLimitZ(int newValue);
    void updateSubstrateDispX(int newValue);
    void updateSubstrateDispY(int newValue);
    void updateSubstrateDispZ(int newValue);
    void toggleSubsShape(bool checked);

private:
    Ui::CreateSubstrateDialogForm *ui;
};

} // namespace Operations
} // namespace Ui

#endif
