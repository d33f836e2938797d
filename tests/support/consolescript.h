#ifndef TESTS_SUPPORT_CONSOLESCRIPT_H
#define TESTS_SUPPORT_CONSOLESCRIPT_H

#include "Core/operationcontext.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Model {
class Object;
}

// Drives one operation context the way the main window does and keeps a
// transcript: every console line, and whatever a "show" command reports.
//
// Commands, one per line:
//   volume NAME x y z      add a 2x2x2 cell volume at (x, y, z)
//   object NAME x y z [nocopy]   add a test object (one that cannot be cloned)
//   select NAME            pick the object (flag set, published)
//   unstale NAME           mark the volume's lattice as built
//   activate ID            a menu action with that operation id
//   line TEXT              type TEXT and press Enter ("line" alone: empty)
//   enter                  press Enter on an empty console line
//   escape                 Escape: cancel, clear the selection, repaint
//   undo / redo            the Undo and Redo actions
//   finish                 accept the current test step's dialog (value, end)
//   show pos NAME          "[NAME] x, y, z"
//   show objects           "[objects] NAME(x, y, z) ..." in document order; clones are "new"
//   show current           "[current] <name>" or "[current] none"
//   show undo / show redo  "[undo] Undo <name>" or "[undo] disabled", as the actions read
//   show stale NAME        "[stale NAME] yes" or "no"
//   show selected          "[selected] NAME ..." of the published selection
//   show mode              "[mode] on" or "off"
class ConsoleScript
{
public:
    ConsoleScript();
    ~ConsoleScript();

    // Stops at the first command it does not know and gives false.
    bool run(const QStringList &commands, QString *error = nullptr);

    Core::OperationContext &context() { return *ctx; }
    QStringList transcript() const { return log; }
    boost::shared_ptr<Model::Object> object(const QString &name) const { return objects.value(name); }

private:
    bool runOne(const QString &command);
    QString nameOf(const boost::shared_ptr<Model::Object> &object) const;
    static QString position(const boost::shared_ptr<Model::Object> &object);

    QStringList log;
    QString undoText;
    bool undoEnabled = false;
    QString redoText;
    bool redoEnabled = false;
    std::unique_ptr<Core::OperationContext> ctx;
    QMap<QString, boost::shared_ptr<Model::Object>> objects;
};

#endif
