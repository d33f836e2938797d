/*
 * Gives archivers without state texts or warnings their defaults: the texts are ignored and the
 * warning list is empty.
 */
#include "Model/Persistence/objectarchiver.h"

namespace Model {
namespace Persistence {

ObjectArchiver::~ObjectArchiver() = default;

void ObjectArchiver::setStateTexts(StateTexts *) {}

QStringList ObjectArchiver::takeWarnings()
{
    return QStringList();
}

} // namespace Persistence
} // namespace Model
