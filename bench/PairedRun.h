#pragma once

// Times a piece of work and its baseline in turns, iteration by iteration,
// so that both see the same machine: the ratio holds up while other work
// shares the processor, where two separate benchmarks would drift apart.
// Each side's figure is the median of its iterations, not their sum: a
// preemption that lands in one iteration of one side moves neither.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

inline double MedianOf(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The CPU time of the calling thread: what a piece of work costs the
// program, however much other work shares the machine.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static time_point now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return time_point(duration(time.tv_sec * 1'000'000'000LL + time.tv_nsec));
    }
};

// `beforeMeasured` runs just before each measured run, outside both times:
// what the measured work finds done before it in real use, such as the
// trace written out after the previous train.
template <class Clock = std::chrono::steady_clock, class Measured, class Baseline, class BeforeMeasured>
void RunPaired(benchmark::State& state, double unitsPerIteration, Measured&& measured, Baseline&& baseline,
               BeforeMeasured&& beforeMeasured)
{
    const auto ns = [](typename Clock::duration time) { return std::chrono::duration<double, std::nano>(time).count(); };
    std::vector<double> measuredNs;
    std::vector<double> baselineNs;
    bool baselineFirst = false;  // alternated, so neither always finds the caches warm
    for (auto _ : state) {
        typename Clock::time_point start, end;
        if (baselineFirst) {
            start = Clock::now();
            baseline();
            baselineNs.push_back(ns(Clock::now() - start));
        }
        beforeMeasured();
        start = Clock::now();
        measured();
        end = Clock::now();
        measuredNs.push_back(ns(end - start));
        if (!baselineFirst) {
            baseline();
            baselineNs.push_back(ns(Clock::now() - end));
        }
        baselineFirst = !baselineFirst;
    }
    const double measuredMedian = MedianOf(std::move(measuredNs));
    const double baselineMedian = MedianOf(std::move(baselineNs));
    state.counters["ns_measured"] = measuredMedian / unitsPerIteration;
    state.counters["ns_baseline"] = baselineMedian / unitsPerIteration;
    state.counters["ratio"] = baselineMedian > 0 ? measuredMedian / baselineMedian : 0;
}

template <class Clock = std::chrono::steady_clock, class Measured, class Baseline>
void RunPaired(benchmark::State& state, double unitsPerIteration, Measured&& measured, Baseline&& baseline)
{
    RunPaired<Clock>(state, unitsPerIteration, measured, baseline, [] {});
}
