#ifndef TESTS_SUPPORT_STEPWINDOW_H
#define TESTS_SUPPORT_STEPWINDOW_H

#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "UI/Observers/isotropicfilmdepositionobserver.h"
#include "UI/Operations/isotropicdepositiondialog.h"

#include "testwindow.h"
#include "widgetlookup.h"

#include <QComboBox>
#include <QDoubleSpinBox>

// A window whose factory makes one process step (with its observer,
// parentless dialogs) under its id, and the CVD under 13 for an undoable step
// before it.
template <class Op, class Observer>
class StepWindow : public TestWindow
{
public:
    explicit StepWindow(unsigned stepId)
        : TestWindow({{stepId, withObserver<Op, Observer>()},
                      {Core::Operations::OperationIds::CVD, withObserver<Core::Operations::IsotropicFilmDepositionOperation,
                                        Ui::Observers::IsotropicFilmDepositionObserver>()}})
    {
    }

    // The CVD of the first offered material (Thermal Si02) through its dialog.
    void deposit(const VolumePtr &volume, double thickness)
    {
        select(volume);
        DialogDriver<Ui::Operations::IsotropicDepositionDialog> driver(
            [thickness](Ui::Operations::IsotropicDepositionDialog *d) {
                d->findChild<QDoubleSpinBox *>()->setValue(thickness);
                d->accept();
            });
        context.activateOperation(Core::Operations::OperationIds::CVD);
    }
};

// The index of the item with this material id, -1 when the box lacks it.
inline int comboIndexOf(const QComboBox *box, unsigned id)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toUInt() == id)
            return i;
    return -1;
}

#endif
