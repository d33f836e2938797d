#ifndef UTIL_LOGCATEGORIES_H
#define UTIL_LOGCATEGORIES_H

#include <QLoggingCategory>

namespace Util {

// One debug category per subsystem. Debug lines are off unless switched on,
// e.g. QT_LOGGING_RULES="kelvane.process.debug=true"; warnings always show.
Q_DECLARE_LOGGING_CATEGORY(lcModel)      // kelvane.model: cell volumes, documents, undo, operations
Q_DECLARE_LOGGING_CATEGORY(lcProcess)    // kelvane.process: process steps and their engines
Q_DECLARE_LOGGING_CATEGORY(lcView)       // kelvane.view: painter, surfaces, atoms, view
Q_DECLARE_LOGGING_CATEGORY(lcShell)      // kelvane.shell: main window, console, batch run
Q_DECLARE_LOGGING_CATEGORY(lcExtraction) // kelvane.extraction: model extraction

} // namespace Util

#endif
