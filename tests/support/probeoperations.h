#ifndef TESTS_SUPPORT_PROBEOPERATIONS_H
#define TESTS_SUPPORT_PROBEOPERATIONS_H

#include "Core/Operations/ioperationfactory.h"
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"

#include <QStringList>

#include <boost/make_shared.hpp>

#include <functional>
#include <string>

// Operations that log every call ("<name> proceed", "<name> end",
// "<name> undo", "<name> destroyed" ...) and run an optional hook in it.
template <class Base>
class Probe : public Base
{
public:
    Probe(const std::string &name, QStringList *log, int id = 0) : Base(name, id), log(log) {}
    // The base part is still whole while this body runs, so getName works; the list must outlive
    // the probe, since even its destruction writes there.
    ~Probe() override { note("destroyed"); }

    void proceed() override { call("proceed", onProceed); }
    void cancel() override { call("cancel", onCancel); }
    void end() override { call("end", onEnd); }

    std::function<void()> onProceed;
    std::function<void()> onCancel;
    std::function<void()> onEnd;

protected:
    void note(const char *what) { log->append(QString::fromStdString(this->getName()) + " " + what); }
    void call(const char *what, const std::function<void()> &hook)
    {
        // Written before the hook runs, so lines the hook causes, such as an end called from
        // proceed, come after this one.
        note(what);
        if (hook)
            hook();
    }

private:
    QStringList *log;
};

typedef Probe<Core::Operations::Operation> ProbeOperation;

class ProbeObjectOperation : public Probe<Core::Operations::ObjectOperation>
{
public:
    ProbeObjectOperation(const std::string &name, QStringList *log, int id = 0) : Probe(name, log, id) {}
    int undo() override
    {
        // undoResult is read after the hook, so onUndo can still change what this call returns.
        call("undo", onUndo);
        return undoResult;
    }
    int redo() override
    {
        call("redo", onRedo);
        return redoResult;
    }

    int undoResult = 1;
    int redoResult = 1;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
};

// A factory that creates whatever its function gives for an id.
class FunctionFactory : public Core::Operations::IOperationFactory
{
public:
    typedef std::function<boost::shared_ptr<Core::Operations::Operation>(unsigned)> Create;
    explicit FunctionFactory(Create c) : create(std::move(c)) {}
    boost::shared_ptr<Core::Operations::Operation> createOperation(unsigned id) override { return create(id); }

private:
    Create create;
};

// A factory that makes a new probe of that name for every id; dress sets its hooks.
inline boost::shared_ptr<FunctionFactory> probeFactory(const std::string &name, QStringList *log,
                                                       std::function<void(ProbeOperation *)> dress)
{
    // The lambda copies name, log pointer and dress, so the factory stays usable after this
    // function returns.
    return boost::make_shared<FunctionFactory>([=](unsigned) -> boost::shared_ptr<Core::Operations::Operation> {
        auto op = boost::make_shared<ProbeOperation>(name, log);
        dress(op.get());
        return op;
    });
}

#endif
