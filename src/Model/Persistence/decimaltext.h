#ifndef MODEL_PERSISTENCE_DECIMALTEXT_H
#define MODEL_PERSISTENCE_DECIMALTEXT_H

#include <QString>

#include <cstdint>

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
    // Writes the decimal digits of value at out, as the cell texts hold
    // their ids, and returns the end: no string object per number.
    template <class Char>
    static Char *writeUnsigned(Char *out, uint32_t value)
    {
        char digits[10];
        int k = 0;
        do {
            digits[k++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        while (k)
            *out++ = Char(char16_t(digits[--k]));
        return out;
    }

private:
    DecimalText() = delete;
};

} // namespace Persistence
} // namespace Model

#endif
