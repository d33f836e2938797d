#ifndef TESTS_SUPPORT_TESTWINDOW_H
#define TESTS_SUPPORT_TESTWINDOW_H

#include "Core/operationcontext.h"

#include "cellvolumes.h"
#include "dialogdriver.h"
#include "stepfactory.h"

#include <QByteArray>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Model {
class Object;
}

// A window's context whose factory makes the steps of its rows under their
// ids (none without rows); the console's lines go to log.
class TestWindow
{
public:
    explicit TestWindow(std::map<unsigned, StepMaker> steps = {});

    // Adds or replaces the row of one id.
    void setStep(unsigned id, StepMaker maker);

    VolumePtr addVolume(const VolumePtr &volume);
    void select(const VolumePtr &volume);
    void select(const std::vector<boost::shared_ptr<Model::Object>> &objects);
    bool inDocument(const VolumePtr &volume);

    // The step on the volume, its dialog answered by action; how many dialogs it answered.
    template <class Dialog>
    int run(const VolumePtr &volume, unsigned id, std::function<void(Dialog *)> action)
    {
        select(volume);
        DialogDriver<Dialog> driver(std::move(action));
        context.activateOperation(id);
        return driver.answered;
    }

    // The document as the archiver writes it.
    QByteArray document();
    std::string undoName();

    Core::OperationContext context;
    QStringList log;

private:
    std::map<unsigned, StepMaker> steps;
};

#endif
