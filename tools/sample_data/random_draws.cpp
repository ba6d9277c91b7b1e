#include "random_draws.h"

namespace SampleData {

quint32 drawBelow(std::mt19937 &generator, quint32 bound)
{
    // Drops the lowest 2^32 mod bound outputs so that every remainder is equally likely.
    const quint32 threshold = (0u - bound) % bound;
    for (;;) {
        const auto drawn = static_cast<quint32>(generator());
        if (drawn >= threshold)
            return drawn % bound;
    }
}

qint64 drawBetween(std::mt19937 &generator, qint64 low, qint64 high)
{
    return low + drawBelow(generator, static_cast<quint32>(high - low + 1));
}

} // namespace SampleData
