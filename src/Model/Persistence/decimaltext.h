#ifndef MODEL_PERSISTENCE_DECIMALTEXT_H
#define MODEL_PERSISTENCE_DECIMALTEXT_H

#include <QString>

namespace Model {
namespace Persistence {

// Decimal text of the numbers the files hold, independent of the locale.
class DecimalText
{
public:
    // The C format %g: six significant digits.
    static QString general(double value);
    // The shortest %g text of 6 to 9 significant digits that reads back as
    // the float nearest to value: a float that six digits hold keeps the
    // text of general. A value beyond the float range is written as general
    // writes it.
    static QString shortestFloat(double value);

private:
    DecimalText() = delete;
};

} // namespace Persistence
} // namespace Model

#endif
