#include "Model/ModelExtraction/istructure.h"

namespace Model {
namespace ModelExtraction {

IStructure::~IStructure() = default;

} // namespace ModelExtraction
} // namespace Model
