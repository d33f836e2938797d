#ifndef UI_OBSERVERS_UPDATEOBSERVER_H
#define UI_OBSERVERS_UPDATEOBSERVER_H

#include "Util/iobserver.h"

#include <QObject>

namespace Ui {
namespace Observers {

// Repaints the view on every notification of the context.
class UpdateObserver : public QObject, public Util::IObserver
{
    Q_OBJECT

public:
    UpdateObserver();

    void update() override;

signals:
    void updateGL();
};

} // namespace Observers
} // namespace Ui

#endif
