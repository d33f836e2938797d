#ifndef UTIL_TEXTCHUNKS_H
#define UTIL_TEXTCHUNKS_H

#include <QThreadPool>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Util {

// The cut of a text of ids into chunks parsed on the pool: about one per
// minimumBytes, at most four per pool thread, one when the pool has a single
// thread. Every chunk after the first starts right after a separator, so no
// word spans two chunks.
class TextChunks
{
public:
    // The end of every chunk; chunk k begins where chunk k - 1 ends.
    template <class IsSeparator>
    static std::vector<size_t> ends(const unsigned char *text, size_t size, size_t minimumBytes,
                                    IsSeparator isSeparator)
    {
        const unsigned threads = unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
        const size_t count =
            threads == 1 ? 1 : size_t(std::min<uint64_t>(std::max<size_t>(size / minimumBytes, 1), 4u * threads));
        std::vector<size_t> result(count);
        size_t cut = 0;
        for (size_t k = 0; k < count; ++k) {
            size_t next = k + 1 == count ? size : std::max(cut, size / count * (k + 1));
            while (next < size && !isSeparator(text[next - 1]))
                ++next;
            result[k] = cut = next;
        }
        return result;
    }
};

} // namespace Util

#endif
