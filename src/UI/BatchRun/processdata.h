#ifndef UI_BATCHRUN_PROCESSDATA_H
#define UI_BATCHRUN_PROCESSDATA_H

#include "Core/Operations/stepparameter.h"
#include "Util/vector3d.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Ui {

// One step of a batch run: its kind and its parameters by name, each with
// whether the batch-run tree shows it. Both maps are ordered by name, and
// every walk over the parameters follows that order.
class ProcessData
{
public:
    explicit ProcessData(int type);
    ProcessData(const ProcessData &other) = default;
    ProcessData &operator=(const ProcessData &other) = default;

    // Replaces an earlier entry of that name.
    void addParameter(const QString &name, const QVariant &value, bool visible);
    QMap<QString, QVariant> parameters() const { return parameterMap; }
    // Invalid when the step has no parameter of that name.
    QVariant parameter(const QString &name) const { return parameterMap.value(name); }
    bool isVisible(const QString &name) const { return visibility.value(name, false); }

    int type() const { return processType; }
    int id() const { return stepId; }

    // Registers the custom value types with the variant system, once.
    static void registerTypes();

private:
    int stepId;
    int processType;
    QMap<QString, QVariant> parameterMap;
    QMap<QString, bool> visibility;

    static int nextId;
};

} // namespace Ui

#endif
