#ifndef TESTS_SUPPORT_STEPWINDOW_H
#define TESTS_SUPPORT_STEPWINDOW_H

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "UI/Observers/isotropicfilmdepositionobserver.h"
#include "UI/Operations/isotropicdepositiondialog.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "recordingobservers.h"
#include "stepfactory.h"
#include "widgetlookup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStringList>

#include <boost/make_shared.hpp>

// A window's context whose factory makes one process step (with its observer,
// parentless dialogs) under its id, and the CVD under 13 for an undoable step
// before it; the console's lines go to log.
template <class Op, class Observer>
class StepWindow
{
public:
    explicit StepWindow(unsigned stepId)
    {
        context.setOperationFactory(boost::make_shared<StepFactory>(
            &context,
            std::map<unsigned, StepMaker>{
                {stepId, withObserver<Op, Observer>()},
                {Core::Operations::OperationIds::CVD, withObserver<Core::Operations::IsotropicFilmDepositionOperation,
                                  Ui::Observers::IsotropicFilmDepositionObserver>()}}));
        context.getConsoleModel().addObserver(boost::make_shared<ConsoleRecorder>(&context.getConsoleModel(), &log));
    }

    VolumePtr addVolume(const VolumePtr &volume)
    {
        context.getDocument().addObject(volume);
        return volume;
    }
    void select(const VolumePtr &volume) { context.getViewInputState().setSelectedObjects({volume}); }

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

    // The step on the volume, its dialog answered by action.
    template <class Dialog>
    int run(const VolumePtr &volume, unsigned id, std::function<void(Dialog *)> action)
    {
        select(volume);
        DialogDriver<Dialog> driver(std::move(action));
        context.activateOperation(id);
        return driver.answered;
    }

    std::string undoName() { return context.getUndoRedoStack().getUndoName(); }

    Core::OperationContext context;
    QStringList log;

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
