/*
 * Defines the logging categories, whose QtInfoMsg threshold is what leaves debug output off until
 * a rule enables it.
 */
#include "Util/logcategories.h"

namespace Util {

Q_LOGGING_CATEGORY(lcModel, "kelvane.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProcess, "kelvane.process", QtInfoMsg)
Q_LOGGING_CATEGORY(lcView, "kelvane.view", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "kelvane.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcExtraction, "kelvane.extraction", QtInfoMsg)

} // namespace Util
