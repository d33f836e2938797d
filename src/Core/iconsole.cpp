#include "Core/iconsole.h"

namespace Core {

IConsole::~IConsole() = default;

} // namespace Core
