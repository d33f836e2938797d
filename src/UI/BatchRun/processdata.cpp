/*
 * Gives each step built by type the next id from one shared counter, which copying a step keeps,
 * and stores its parameters and their visibility in two parallel maps.
 */
#include "UI/BatchRun/processdata.h"

namespace Ui {

int ProcessData::nextId = 0;

ProcessData::ProcessData(int type) : stepId(nextId++), processType(type)
{
    registerTypes();
}

void ProcessData::addParameter(const QString &name, const QVariant &value, bool visible)
{
    parameterMap.insert(name, value);
    visibility.insert(name, visible);
}

void ProcessData::registerTypes()
{
    static const bool registered = []() {
        qRegisterMetaType<MaskBytes>("MaskBytes");
        qRegisterMetaType<Util::Vector3D>("Util::Vector3D");
        return true;
    }();
    (void)registered;
}

} // namespace Ui
