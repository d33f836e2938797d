/*
 * Declares a dialog that keeps its options in the form's widgets and its colours in a map. The
 * getters for the options read the widgets at the time of the call, while getMaterialColors()
 * returns the edited map for the caller to apply.
 */
#ifndef UI_OPERATIONS_CHANGEVOLUMEVISUALIZATIONDIALOG_H
#define UI_OPERATIONS_CHANGEVOLUMEVISUALIZATIONDIALOG_H

#include <QDialog>

#include <array>
#include <map>

namespace Ui {
class ChangeVolumeVisualizationDialogForm;

namespace Operations {

// How one cell volume is drawn, and the display colour of every material.
// The colours it holds reach the registry only through its observer, on OK.
class ChangeVolumeVisualizationDialog : public QDialog
{
    Q_OBJECT

public:
    // Red, green, blue and alpha, in this order, each as a fraction from 0 to 1.
    typedef std::array<float, 4> Color;

    explicit ChangeVolumeVisualizationDialog(QWidget *parent = nullptr, bool siAtoms = false,
                                             bool surfaceAtomsOnly = false, bool siLinks = false,
                                             bool siUnitCells = false, bool siUnitCellOutlines = false,
                                             bool emptyVoxelOutlines = false, int algorithm = 0);
    ~ChangeVolumeVisualizationDialog() override;

    // Overwrites all seven options at once and leaves the colours alone.
    void setOptions(bool siAtoms, bool surfaceAtomsOnly, bool siLinks, bool siUnitCells, bool siUnitCellOutlines,
                    bool emptyVoxelOutlines, int algorithm);

    // Returns a copy, so changing the result doesn't affect the dialog.
    std::map<int, Color> getMaterialColors() const { return colors; }
    bool renderSiAtoms() const;
    bool renderSurfaceAtomsOnly() const;
    bool renderSiLinks() const;
    bool renderSiUnitCells() const;
    bool renderSiUnitCellOutlines() const;
    bool renderEmptyVoxelOutlines() const;
    int surfaceAlgorithm() const;

public slots:
    void changeColor();
    // Ignores the index and looks up the selected item's id instead, since list positions need not
    // equal material ids.
    void materialChanged(int index);

private:
    int currentId() const;

    Ui::ChangeVolumeVisualizationDialogForm *form;
    // Keyed by material id. Filled in the constructor; afterwards changeColor() replaces values
    // but adds no keys.
    std::map<int, Color> colors;
};

} // namespace Operations
} // namespace Ui

#endif
