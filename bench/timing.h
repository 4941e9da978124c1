// Kestrum benchmarks - the timing helpers every benchmark shares: the
// performance counter (the clock the lens probe uses too), medians and
// percentiles, and calls timed in turn with their floor.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/programs/lens_probe_shared.h"

// Now, on the clock of ProbeTicks: the same in every process.
inline LONGLONG Now()
{
    return ProbeTicks();
}

// A span of that clock in milliseconds.
double Milliseconds(LONGLONG ticks);

// Spins until `ms` after `start`: Sleep is far coarser than the gaps timed.
void SpinUntil(LONGLONG start, double ms);

// The value below which `fraction` of the values lie (the nearest rank).
double Percentile(std::vector<double> values, double fraction);

// The middle value; of an even count, the mean of the two middle ones.
double Median(std::vector<double> values);

// How long one call of `step` takes, in microseconds.
template <typename Step>
double TimedMicroseconds(Step step)
{
    LONGLONG start = Now();
    step();
    return Milliseconds(Now() - start) * 1000.0;
}

// The median of `runs` timed calls of `step`, in microseconds, after
// `warmUps` untimed ones.
template <typename Step>
double MedianMicroseconds(int warmUps, int runs, Step step)
{
    for (int run = 0; run < warmUps; ++run)
        step();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(TimedMicroseconds(step));
    return Median(times);
}

// The medians of `runs` calls each of `step` and of `floor`, in
// microseconds, the two taking turns call by call, so that both meet the
// machine's load alike; after `warmUps` untimed calls of each.
template <typename Step, typename Floor>
void PairedMedians(int warmUps, int runs, Step step, Floor floor, double* stepMedian,
                   double* floorMedian)
{
    for (int run = 0; run < warmUps; ++run) {
        step();
        floor();
    }
    std::vector<double> stepTimes;
    std::vector<double> floorTimes;
    for (int run = 0; run < runs; ++run) {
        stepTimes.push_back(TimedMicroseconds(step));
        floorTimes.push_back(TimedMicroseconds(floor));
    }
    *stepMedian = Median(stepTimes);
    *floorMedian = Median(floorTimes);
}
