#include "Model/ModelExtraction/imodelrule.h"

namespace Model {
namespace ModelExtraction {

IModelRule::~IModelRule() = default;

} // namespace ModelExtraction
} // namespace Model
