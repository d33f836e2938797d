#ifndef UI_OBSERVERS_DIALOGOBSERVER_H
#define UI_OBSERVERS_DIALOGOBSERVER_H

#include "Core/operationcontext.h"
#include "Util/iobserver.h"

#include <QDialog>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

class QWidget;

namespace Ui {
namespace Observers {

// The observer of a process step: runs the step's option dialog for the
// current operation and, on OK, hands the values over and ends the step. A
// step's observer gives only the setters (apply) and, where it needs them,
// the dialog's limits (prepare) and what a Cancel does (rejected).
template <class Op, class Dialog>
class DialogObserver : public Util::IObserver
{
public:
    DialogObserver(Core::OperationContext *context, QWidget *dialogParent)
        : context(context), dialogParent(dialogParent)
    {
    }

    void update() override
    {
        // Held for the whole call: the end releases the context's reference.
        const boost::shared_ptr<Op> operation = boost::dynamic_pointer_cast<Op>(context->getCurrentOperation());
        if (!operation)
            return;
        Dialog dialog(dialogParent);
        prepare(*operation, dialog);
        if (dialog.exec() != QDialog::Accepted) {
            rejected(*operation);
            return;
        }
        apply(*operation, dialog);
        operation->end();
    }

protected:
    virtual void prepare(Op &, Dialog &) {}
    virtual void apply(Op &operation, const Dialog &dialog) = 0;
    virtual void rejected(Op &) {}

    Core::OperationContext *context;
    QWidget *dialogParent;
};

// The observer of a step whose dialog gives one thickness and one material.
template <class Op, class Dialog>
class FilmDialogObserver : public DialogObserver<Op, Dialog>
{
public:
    using DialogObserver<Op, Dialog>::DialogObserver;

protected:
    void apply(Op &operation, const Dialog &dialog) override
    {
        operation.setThickness(float(dialog.thickness()));
        operation.setMaterial(int(dialog.material()));
    }
};

} // namespace Observers
} // namespace Ui

#endif
