#ifndef MODEL_MODELEXTRACTION_ISTRUCTURE_H
#define MODEL_MODELEXTRACTION_ISTRUCTURE_H

#include <QString>

namespace Model {
namespace ModelExtraction {

// A recognised structure that describes itself as a circuit netlist.
class IStructure
{
public:
    virtual ~IStructure();
    virtual QString getNetlist() = 0;
};

} // namespace ModelExtraction
} // namespace Model

#endif
