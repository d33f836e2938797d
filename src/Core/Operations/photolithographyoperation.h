#ifndef CORE_OPERATIONS_PHOTOLITHOGRAPHYOPERATION_H
#define CORE_OPERATIONS_PHOTOLITHOGRAPHYOPERATION_H

#include "Core/Operations/processstep.h"

#include <QBitArray>

namespace Core {
namespace Operations {

// "Photolithography": develops a resist film of the selected volume through
// its top and bottom masks. Not undoable.
class PhotolithographyOperation : public ProcessStep<Operation>
{
public:
    explicit PhotolithographyOperation(OperationContext *context);
    ~PhotolithographyOperation() override;

    void cancel() override;
    void end() override;

    void setFilm(int material);
    // Also shown on the chosen volume as a preview.
    void setBottomMask(const QBitArray &bits, unsigned width, unsigned height);
    void setTopMask(const QBitArray &bits, unsigned width, unsigned height);

    int getFilm() const { return film; }
    QBitArray getTopMask() const { return topMask; }
    QBitArray getBottomMask() const { return bottomMask; }

private:
    QBitArray bottomMask;
    QBitArray topMask;
    int film;
    bool filmSet;
    unsigned bottomMaskHeight, bottomMaskWidth, topMaskHeight, topMaskWidth;
};

} // namespace Operations
} // namespace Core

#endif
