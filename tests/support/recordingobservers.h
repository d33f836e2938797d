#ifndef TESTS_SUPPORT_RECORDINGOBSERVERS_H
#define TESTS_SUPPORT_RECORDINGOBSERVERS_H

#include "UI/Console/consolemodel.h"
#include "Util/iobserver.h"

#include <QStringList>

#include <functional>

// Counts its updates.
class CountingObserver : public Util::IObserver
{
public:
    void update() override { ++count; }
    int count = 0;
};

// Runs a function on every update (to see what a subject looks like then).
class CallbackObserver : public Util::IObserver
{
public:
    explicit CallbackObserver(std::function<void()> f) : callback(std::move(f)) {}
    void update() override { callback(); }

private:
    std::function<void()> callback;
};

// Appends the console model's last message on each update, as the console
// window's log does; shares the log with whoever holds the pointer.
class ConsoleRecorder : public Util::IObserver
{
public:
    ConsoleRecorder(Ui::Console::ConsoleModel *model, QStringList *log);
    void update() override;

private:
    Ui::Console::ConsoleModel *model;
    QStringList *log;
};

#endif
