// Uniform draws from std::mt19937 written out by hand: the standard fixes mt19937's output but
// not that of its distributions, and the sample data must be the same with every library.
#pragma once

#include <QtGlobal>

#include <random>

namespace SampleData {

// A number from 0 to bound - 1; bound must be above 0.
quint32 drawBelow(std::mt19937 &generator, quint32 bound);
// A number from low to high, both included; low must not be above high.
qint64 drawBetween(std::mt19937 &generator, qint64 low, qint64 high);

} // namespace SampleData
