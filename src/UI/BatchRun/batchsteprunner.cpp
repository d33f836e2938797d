/*
 * Carries out one step of a batch run and reports an outcome, with the reason kept as text when it
 * fails. run() sends image saving to the dialog and other kinds to their StepDefinition, which
 * works on the volume through a Target and reads its parameters through a StepReader.
 */
#include "UI/BatchRun/batchsteprunner.h"

#include "Core/Operations/cellvolumestatetable.h"
#include "Core/Operations/stepdefinition.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/BatchRun/processtype.h"
#include "UI/BatchRun/runprocessesdialog.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QMetaObject>
#include <QThread>

namespace Ui {

BatchStepRunner::BatchStepRunner(const ProcessData *step, const boost::shared_ptr<Model::Automaton::TotalVolume> &volume,
                                 RunProcessesDialog *dialog, Core::OperationContext *context)
    : step(step), volume(volume), dialog(dialog), context(context), partlyChanged(false)
{
}

BatchStepRunner::Outcome BatchStepRunner::run()
{
    reason.clear();
    const Core::Operations::StepDefinition *definition = Core::Operations::StepDefinition::forKind(step->type());
    // Only a step that creates a volume may start without one. This test comes first, so an
    // unknown kind without a volume gives Refused, not KindOutOfRange.
    if (!volume && !(definition && definition->createsVolume()))
        return fail(Refused, QStringLiteral("no cell volume"));
    // Tested before the missing-definition check, so saving an image does not depend on having a
    // definition.
    if (step->type() == SaveImage)
        return runSaveImage();
    if (!definition)
        return fail(KindOutOfRange, QStringLiteral("unknown kind of step %1").arg(step->type()));
    return runDefinition(*definition);
}

BatchStepRunner::Outcome BatchStepRunner::runDefinition(const Core::Operations::StepDefinition &definition)
{
    Core::Operations::StepReader reader(step->parameters());
    Core::Operations::StepDefinition::Target target{volume.get(), context->getCellVolumeStateTable(), {}, false};
    // The cast keeps the number, so both outcome enumerations must number their values alike.
    const Outcome outcome = Outcome(definition.run(reader, target));
    // Copied before the outcome is examined, so a step that failed midway still reports that it
    // changed cells.
    partlyChanged = target.changedCells;
    if (target.created)
        dialog->setCellVolume(target.created);
    if (outcome != Done)
        fail(outcome, reader.getReason());
    return outcome;
}

BatchStepRunner::Outcome BatchStepRunner::fail(Outcome outcome, const QString &why)
{
    reason = why;
    return outcome;
}

BatchStepRunner::Outcome BatchStepRunner::runSaveImage()
{
    Core::Operations::StepReader reader(step->parameters());
    QString filename;
    if (!reader.readText(QStringLiteral("Filename"), filename))
        return fail(Outcome(reader.getOutcome()), reader.getReason());
    if (!filename.isEmpty()) {
        // Only a file of an image format Qt writes.
        const QByteArray suffix = QFileInfo(filename).suffix().toLower().toLatin1();
        if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
            return fail(Refused, QStringLiteral("\"%1\" is not an image file Kelvane can write").arg(filename));
    }
    // A blocking queued call to the current thread would deadlock, so the dialog's own thread
    // calls directly. Another thread waits until the dialog's event loop has run updateGeometry.
    if (QThread::currentThread() == dialog->thread())
        dialog->updateGeometry(filename);
    else
        QMetaObject::invokeMethod(dialog, "updateGeometry", Qt::BlockingQueuedConnection, Q_ARG(QString, filename));
    return Done;
}

} // namespace Ui
