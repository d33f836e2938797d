#ifndef UI_OPERATIONTABLE_H
#define UI_OPERATIONTABLE_H

#include <boost/shared_ptr.hpp>

#include <vector>

class QAction;
class QWidget;

namespace Core {
class OperationContext;
namespace Operations {
class Operation;
}
} // namespace Core

namespace Util {
class IObserver;
}

namespace Ui {

class MainWindow;
class MainWindowForm;

// The one table of operation ids: for each id the menu action that carries
// it, how its operation is made and which observer runs its dialog.
class OperationTable
{
public:
    // What a row's makers are given when the factory creates its operation.
    struct Parents
    {
        Core::OperationContext *context;
        // The parent of the observer's dialogs.
        QWidget *dialogParent;
        MainWindow *window;
    };

    // The observer of a new operation; operation is that operation, for the
    // observers that need it.
    typedef Util::IObserver *(*ObserverMaker)(const Parents &parents, Core::Operations::Operation *operation);
    // The row's operation with the observer that observe makes stored in it;
    // a row without an observer has a null observe.
    typedef boost::shared_ptr<Core::Operations::Operation> (*OperationMaker)(const Parents &parents,
                                                                            ObserverMaker observe);

    struct Row
    {
        unsigned id;
        QAction *MainWindowForm::*action;
        OperationMaker make;
        ObserverMaker observe;
    };

    // In the order the main window maps them.
    static const std::vector<Row> &rows();
    // Null for an id that creates nothing.
    static const Row *find(unsigned id);
};

} // namespace Ui

#endif
