/*
 * Sets up an operation context for tests and wraps its document, selection and undo stack in short
 * helpers. The step rows are kept here and reach the context through a StepFactory, while a
 * recorder on the console model fills the log.
 */
#include "testwindow.h"

#include "Model/Persistence/documentarchiver.h"
#include "UI/Console/consolemodel.h"

#include "recordingobservers.h"

#include <QXmlStreamWriter>

#include <boost/make_shared.hpp>

#include <algorithm>

TestWindow::TestWindow(std::map<unsigned, StepMaker> rows) : steps(std::move(rows))
{
    if (!steps.empty())
        context.setOperationFactory(boost::make_shared<StepFactory>(&context, steps));
    context.getConsoleModel().addObserver(boost::make_shared<ConsoleRecorder>(&context.getConsoleModel(), &log));
}

void TestWindow::setStep(unsigned id, StepMaker maker)
{
    // Overwrites a row of the same id, then installs a factory built from the whole map, so the
    // other rows stay available.
    steps[id] = std::move(maker);
    context.setOperationFactory(boost::make_shared<StepFactory>(&context, steps));
}

VolumePtr TestWindow::addVolume(const VolumePtr &volume)
{
    context.getDocument().addObject(volume);
    return volume;
}

void TestWindow::select(const VolumePtr &volume)
{
    context.getViewInputState().setSelectedObjects({volume});
}

void TestWindow::select(const std::vector<boost::shared_ptr<Model::Object>> &objects)
{
    context.getViewInputState().setSelectedObjects(objects);
}

bool TestWindow::inDocument(const VolumePtr &volume)
{
    // Held in a local so that begin() and end() belong to the same container. The search compares
    // pointers, so another volume with equal cells does not count.
    const auto objects = context.getDocument().getObjects();
    return std::find(objects.begin(), objects.end(), volume) != objects.end();
}

QByteArray TestWindow::document()
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    Model::Persistence::DocumentArchiver::writeDocument(writer, context);
    return bytes;
}

std::string TestWindow::undoName()
{
    return context.getUndoRedoStack().getUndoName();
}
