// Kestrum benchmarks - timing helpers.
#include "bench/timing.h"

#include <algorithm>

namespace {

LONGLONG TicksPerSecond()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

double Milliseconds(LONGLONG ticks)
{
    static const LONGLONG perSecond = TicksPerSecond();
    return ticks * 1000.0 / perSecond;
}

void SpinUntil(LONGLONG start, double ms)
{
    static const LONGLONG perSecond = TicksPerSecond();
    LONGLONG until = start + static_cast<LONGLONG>(ms * perSecond / 1000.0);
    while (Now() < until) {
    }
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * (values.size() - 1) + 0.5);
    return values[index];
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
