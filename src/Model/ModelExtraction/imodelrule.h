#ifndef MODEL_MODELEXTRACTION_IMODELRULE_H
#define MODEL_MODELEXTRACTION_IMODELRULE_H

#include <boost/shared_ptr.hpp>

namespace Model {
namespace ModelExtraction {

class ExtractedModel;
class IStructure;

// Recognises a kind of structure among the envelopes of an extracted model.
class IModelRule
{
public:
    virtual ~IModelRule();
    // Null when nothing was recognised.
    virtual boost::shared_ptr<IStructure> apply(const ExtractedModel &model) = 0;
};

} // namespace ModelExtraction
} // namespace Model

#endif
