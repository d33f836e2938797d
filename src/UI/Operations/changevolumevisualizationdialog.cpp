/*
 * Lets the user pick what of a cell volume is drawn and recolour its materials. The constructor
 * puts the caller's options into the check boxes and copies the registry's material colours into
 * the map colors, keyed by material id. The film list carries the same ids as item data, so
 * currentId links the selected item to its colour. materialChanged paints that colour in the
 * swatch and changeColor replaces it in the map. The registry is not written here: edited colours
 * live in the dialog's own map.
 */
#include "UI/Operations/changevolumevisualizationdialog.h"

#include "Model/Materials/materialfactory.h"
#include "UI/Operations/materialcombobox.h"

#include "ui_changevolumevisualizationdialog.h"

#include <QColorDialog>

namespace Ui {
namespace Operations {

ChangeVolumeVisualizationDialog::ChangeVolumeVisualizationDialog(QWidget *parent, bool siAtoms,
                                                                 bool surfaceAtomsOnly, bool siLinks,
                                                                 bool siUnitCells, bool siUnitCellOutlines,
                                                                 bool emptyVoxelOutlines, int algorithm)
    : QDialog(parent), form(new Ui::ChangeVolumeVisualizationDialogForm)
{
    form->setupUi(this);
    // The surface-atoms box can be used only while silicon atoms are drawn.
    connect(form->cbxRenderSiAtoms, &QCheckBox::toggled, form->cbxRenderSurfaceAtoms, &QWidget::setEnabled);
    connect(form->btnChangeColor, &QPushButton::clicked, this, &ChangeVolumeVisualizationDialog::changeColor);
    setOptions(siAtoms, surfaceAtomsOnly, siLinks, siUnitCells, siUnitCellOutlines, emptyVoxelOutlines, algorithm);

    for (const auto &m : Model::Materials::MaterialFactory::instance()->getMaterials()) {
        const auto c = m.getColor();
        // Keyed by int because currentId reads the item data back as int.
        colors[int(m.getId())] = {{c[0], c[1], c[2], c[3]}};
        form->cbxFilm->addItem(m.getName(), QVariant(m.getId()));
    }
    MaterialComboBox::fitPopup(form->cbxFilm);
    // Connected after the list is filled, since adding the first item already changes the current
    // index; the call below then paints the first swatch once.
    connect(form->cbxFilm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChangeVolumeVisualizationDialog::materialChanged);
    materialChanged(form->cbxFilm->currentIndex());
}

ChangeVolumeVisualizationDialog::~ChangeVolumeVisualizationDialog()
{
    // The form object is no QObject, so the parent-child ownership of Qt does not free it.
    delete form;
}

void ChangeVolumeVisualizationDialog::setOptions(bool siAtoms, bool surfaceAtomsOnly, bool siLinks, bool siUnitCells,
                                                 bool siUnitCellOutlines, bool emptyVoxelOutlines, int algorithm)
{
    form->cbxRenderSiAtoms->setChecked(siAtoms);
    form->cbxRenderSurfaceAtoms->setChecked(surfaceAtomsOnly);
    // Set by hand because toggled is emitted only when the state changes: a box already unchecked
    // and set to false again would leave this one as it was.
    form->cbxRenderSurfaceAtoms->setEnabled(siAtoms);
    form->cbxRenderSiLinks->setChecked(siLinks);
    form->cbxRenderSiUnitCell->setChecked(siUnitCells);
    form->cbxRenderSiUnitCellOutline->setChecked(siUnitCellOutlines);
    form->cbxRenderEmptyVoxels->setChecked(emptyVoxelOutlines);
    // The algorithm is the item's position in the list, so reordering the items in the form
    // changes what the number selects.
    form->cbxSurfaceAlgorithm->setCurrentIndex(algorithm);
}

bool ChangeVolumeVisualizationDialog::renderSiAtoms() const { return form->cbxRenderSiAtoms->isChecked(); }
// Disabling a box does not uncheck it, so this can be true while renderSiAtoms is false.
bool ChangeVolumeVisualizationDialog::renderSurfaceAtomsOnly() const { return form->cbxRenderSurfaceAtoms->isChecked(); }
bool ChangeVolumeVisualizationDialog::renderSiLinks() const { return form->cbxRenderSiLinks->isChecked(); }
bool ChangeVolumeVisualizationDialog::renderSiUnitCells() const { return form->cbxRenderSiUnitCell->isChecked(); }
bool ChangeVolumeVisualizationDialog::renderSiUnitCellOutlines() const
{
    return form->cbxRenderSiUnitCellOutline->isChecked();
}
bool ChangeVolumeVisualizationDialog::renderEmptyVoxelOutlines() const
{
    return form->cbxRenderEmptyVoxels->isChecked();
}
int ChangeVolumeVisualizationDialog::surfaceAlgorithm() const { return form->cbxSurfaceAlgorithm->currentIndex(); }

int ChangeVolumeVisualizationDialog::currentId() const
{
    bool ok = false;
    // With no current item the data is an invalid QVariant, the conversion fails and the result is
    // 0.
    const int id = form->cbxFilm->currentData().toInt(&ok);
    return ok ? id : 0;
}

void ChangeVolumeVisualizationDialog::materialChanged(int)
{
    const auto it = colors.find(currentId());
    if (it == colors.end())
        return;
    const Color &c = it->second;
    // Channels run from 0 to 1 and are truncated: 0.5 gives 127, written below as 7f. Two digits
    // with zero fill keep the form #rrggbb, so 10 becomes 0a; alpha is not shown.
    const QColor color(int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), int(c[3] * 255));
    form->graphicsView->setStyleSheet(QString("background-color : #%1%2%3")
                                          .arg(color.red(), 2, 16, QChar('0'))
                                          .arg(color.green(), 2, 16, QChar('0'))
                                          .arg(color.blue(), 2, 16, QChar('0')));
}

void ChangeVolumeVisualizationDialog::changeColor()
{
    const int id = currentId();
    const auto it = colors.find(id);
    if (it == colors.end())
        return;
    const Color &c = it->second;
    const QColor chosen = QColorDialog::getColor(QColor(int(c[0] * 255), int(c[1] * 255), int(c[2] * 255),
                                                        int(c[3] * 255)),
                                                 this, "Select new film color", QColorDialog::ShowAlphaChannel);
    // Cancel in the colour dialog returns an invalid colour, and the old one stays.
    if (!chosen.isValid())
        return;
    it->second = {{float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()), float(chosen.alphaF())}};
    // The index has not changed, so no signal would repaint the swatch.
    materialChanged(form->cbxFilm->currentIndex());
}

} // namespace Operations
} // namespace Ui
