/*
 * Drives one extraction from choosing a cell volume to closing the dialog, using the state field
 * to decide which calls may act. The first step's model feeds the second, whose structure supplies
 * the netlist text. Both previews are document objects that must leave the document, and the
 * volume's painter must resume, however the dialog closes. Finishing and cancelling therefore
 * share one cleanup, and the move to the finished state lets it run only once.
 */
#include "Core/Operations/runmodelextraction.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/selectedvolume.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/cantilevermodelrule.h"
#include "Model/ModelExtraction/envelopedetector.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/istructure.h"
#include "Util/iobserver.h"

#include <QLocale>
#include <QSaveFile>
#include <QTextStream>

namespace Core {
namespace Operations {

namespace {

const char *const Prefix = "Model Extraction: ";

} // namespace

RunModelExtraction::RunModelExtraction(OperationContext *c)
    : Operation("Extract Model", OperationIds::ModelExtraction),
      state(WaitingForVolume), context(c), stepTwoRun(false), netlistWritten(false)
{
}

RunModelExtraction::~RunModelExtraction() = default;

void RunModelExtraction::setObserver(const boost::shared_ptr<Util::IObserver> &o)
{
    dialogObserver = o;
}

void RunModelExtraction::setDestroyDialogObserver(const boost::shared_ptr<Util::IObserver> &o)
{
    closeDialogObserver = o;
}

void RunModelExtraction::proceed()
{
    // The volume is fixed once the dialog is open; a repeated call must neither replace it nor
    // open a second dialog.
    if (state != WaitingForVolume)
        return;
    volume = SelectedVolume::first(*context);
    if (!volume) {
        SelectedVolume::prompt(*context, this, std::string(Prefix) + "Select a cell volume and press Enter/Return.");
        return;
    }
    context->getConsole().writeMessage(std::string(Prefix) + "Cell volume selected.");
    state = DialogOpen;
    // The local copy of the pointer keeps the observer alive during the update, even if the member
    // is replaced meanwhile.
    if (dialogObserver) {
        // The dialog is modeless: the update returns as soon as it shows.
        const boost::shared_ptr<Util::IObserver> o = dialogObserver;
        o->update();
    }
    SelectedVolume::release(*context);
    Util::notifyObservers(context->getUpdateObservers());
}

void RunModelExtraction::runStepOne()
{
    // A model that is already there blocks a second run, which would add another preview. After a
    // failed run the pointer is still null, so the step can be tried again.
    if (state != DialogOpen || preprocessedModel)
        return;
    volume->getPainter().setSuspended(true);
    Model::ModelExtraction::EnvelopeDetector detector(volume.get());
    preprocessedModel = detector.extract();
    if (!preprocessedModel) {
        // No envelopes will take the volume's place, so its painter must resume here.
        volume->getPainter().setSuspended(false);
        context->getConsole().writeMessage(std::string(Prefix) + "Not enough memory to detect the envelopes.");
        Util::notifyObservers(context->getUpdateObservers());
        return;
    }
    // Preview and input of step two are the same object, held by two pointers; dropping the
    // preview leaves the model itself alive.
    previewOne = preprocessedModel;
    context->getDocument().addObject(previewOne);
    Util::notifyObservers(context->getUpdateObservers());
}

void RunModelExtraction::runStepTwo()
{
    if (state != DialogOpen || !preprocessedModel || stepTwoRun)
        return;
    // Set before the beams are known, so a run that finds none also counts and is not repeated.
    stepTwoRun = true;
    Model::ModelExtraction::CantileverModelRule rule;
    structure = rule.apply(*preprocessedModel);
    const auto beams = rule.getBeams();
    if (beams.empty())
        return;
    previewTwo.reset(new Model::ModelExtraction::ExtractedModel(beams));
    // Moves the beams along x by the volume's width plus ten cells: 100 cells of size 0.5 give 0.5
    // * 110 = 55, which is 5 more than the width of 50.
    const float shift = volume->getCellSizeX() * float(volume->getSizeX() + 10);
    previewTwo->translate(Util::Vector3D(double(shift), 0.0, 0.0));
    context->getDocument().addObject(previewTwo);
    Util::notifyObservers(context->getUpdateObservers());
}

QString RunModelExtraction::runStepThree()
{
    return structure ? structure->getNetlist() : QString();
}

bool RunModelExtraction::saveNetlist(const QString &fileName, const QString &text)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setLocale(QLocale::system());
    stream << text;
    // Empties the stream's own buffer into the file; otherwise the checks below could miss text
    // not yet handed over.
    stream.flush();
    // The save file's commit does not report a failed closing flush, so the
    // data are flushed and checked first.
    if (stream.status() != QTextStream::Ok || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Stays set for the rest of the operation, so a later failed save does not change the closing
    // message.
    netlistWritten = true;
    return true;
}

// Needs a volume, so it may be called only after the dialog state was reached. It also works when
// no step ran: null previews are skipped and resuming the painter is harmless.
void RunModelExtraction::removePreviews()
{
    Model::Document &document = context->getDocument();
    if (previewOne)
        document.removeObject(previewOne);
    if (previewTwo)
        document.removeObject(previewTwo);
    previewOne.reset();
    previewTwo.reset();
    volume->getPainter().setSuspended(false);
    Util::notifyObservers(context->getUpdateObservers());
}

void RunModelExtraction::end()
{
    if (state != DialogOpen)
        return;
    // Set before the cleanup, so that a nested or second call returns at the check above.
    state = Finished;
    removePreviews();
    // Success only when a netlist reached a file.
    context->getConsole().writeMessage(std::string(Prefix)
                                            + (netlistWritten ? "Model extracted." : "Operation finished."));
    context->operationEnded(this);
}

void RunModelExtraction::cancel()
{
    // While still waiting there is no volume, and the cleanup would dereference a null pointer;
    // then only the input is reset and the cancellation reported.
    if (state == DialogOpen) {
        state = Finished;
        if (closeDialogObserver) {
            // The dialog's close calls end, which finds the state finished.
            const boost::shared_ptr<Util::IObserver> o = closeDialogObserver;
            o->update();
        }
        removePreviews();
    }
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

} // namespace Operations
} // namespace Core
