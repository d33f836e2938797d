#include "Model/Persistence/objectarchiver.h"

namespace Model {
namespace Persistence {

ObjectArchiver::~ObjectArchiver() = default;

QStringList ObjectArchiver::takeWarnings()
{
    return QStringList();
}

} // namespace Persistence
} // namespace Model
