#ifndef TESTS_SUPPORT_DIALOGDRIVER_H
#define TESTS_SUPPORT_DIALOGDRIVER_H

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Answers the next modal dialog of type T once its exec runs: the action sets
// its values and then accepts or rejects it. Counts the dialogs it answered.
template <class T>
class DialogDriver
{
public:
    explicit DialogDriver(std::function<void(T *)> action) : action(std::move(action))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this]() {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++answered;
            this->action(dialog);
        });
        timer.start();
    }

    int answered = 0;

private:
    std::function<void(T *)> action;
    QTimer timer;
};

#endif
