#ifndef TESTS_SUPPORT_DIALOGDRIVER_H
#define TESTS_SUPPORT_DIALOGDRIVER_H

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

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

// Clicks the dialog's OK; always closes it, so that a failed check cannot
// leave it open.
inline void clickOk(QDialog *dialog)
{
    QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
    if (buttons && buttons->button(QDialogButtonBox::Ok))
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    if (dialog->isVisible()) {
        QTest::qFail("the dialog's OK button did not close it", __FILE__, __LINE__);
        dialog->reject();
    }
}

#endif
