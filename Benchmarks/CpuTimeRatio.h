#pragma once
// For benchmarks that run a case and its baseline by turns and report the ratio of their median CPU times:
// the calling thread's CPU clock and the median of the collected times.

#include <algorithm>
#include <ctime>
#include <vector>

namespace benchratio
{
inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The middle element (the upper one of an even count); reorders times. 0 for none.
inline double Median(std::vector<double>& times)
{
    if (times.empty())
        return 0.0;
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// Median of times over median of baseline, the baseline held above 0.
inline double MedianRatio(std::vector<double>& times, std::vector<double>& baseline)
{
    return Median(times) / std::max(Median(baseline), 1e-12);
}
} // namespace benchratio
