#ifndef CORE_OPERATIONS_STEPREADER_H
#define CORE_OPERATIONS_STEPREADER_H

#include "Core/Operations/stepparameter.h"

#include <QBitArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Core {
namespace Operations {

// Reads the values of a batch step from its parameters by name and checks
// them. Each reader gives false, with the outcome and the reason set, when
// the parameter is missing, does not convert or lies outside [minimum,
// maximum] (numbers that are not finite never pass).
class StepReader
{
public:
    enum Outcome { Done, MissingParameter, NotConvertible, KindOutOfRange, Refused };

    explicit StepReader(const QVariantMap &parameters);

    // By the parameter's row: its name and range; a Material row takes a
    // material id the registry holds.
    bool read(const StepParameter &parameter, double &value);
    bool read(const StepParameter &parameter, float &value);
    bool read(const StepParameter &parameter, unsigned &value);
    bool read(const StepParameter &parameter, int &value);
    bool read(const StepParameter &parameter, bool &value);

    bool readDouble(const QString &name, double minimum, double maximum, double &value);
    bool readFloat(const QString &name, double minimum, double maximum, float &value);
    bool readUnsigned(const QString &name, quint64 minimum, quint64 maximum, unsigned &value);
    bool readInt(const QString &name, int minimum, int maximum, int &value);
    bool readBool(const QString &name, bool &value);
    bool readText(const QString &name, QString &value);
    bool readMaterial(const QString &name, unsigned &id);
    // "<prefix> Mask" with its width and height, as mask bits; its byte
    // count must be width · height.
    bool readMask(const QString &prefix, QBitArray &bits, unsigned &width, unsigned &height);
    bool present(const QString &name);
    QVariant value(const QString &name) const { return parameters.value(name); }

    Outcome fail(Outcome outcome, const QString &why);
    Outcome getOutcome() const { return outcome; }
    // Why the step did not run; empty when it did.
    QString getReason() const { return reason; }

private:
    // The value as a whole number (wholeNumber in the .cpp); fails when it is
    // missing or none.
    bool readWholeNumber(const QString &name, bool textAsNumber, qlonglong &n);

    QVariantMap parameters;
    Outcome outcome;
    QString reason;
};

} // namespace Operations
} // namespace Core

#endif
