#pragma once

// Times a piece of work and its baseline in turns, iteration by iteration,
// so that both see the same machine: the ratio holds up while other work
// shares the processor, where two separate benchmarks would drift apart.

#include <chrono>

#include <benchmark/benchmark.h>

// `beforeMeasured` runs just before each measured run, outside both times:
// what the measured work finds done before it in real use, such as the
// trace written out after the previous train.
template <class Measured, class Baseline, class BeforeMeasured>
void RunPaired(benchmark::State& state, double unitsPerIteration, Measured&& measured, Baseline&& baseline,
               BeforeMeasured&& beforeMeasured)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{};
    Clock::duration baselineTime{};
    bool baselineFirst = false;  // alternated, so neither always finds the caches warm
    for (auto _ : state) {
        Clock::time_point start, end;
        if (baselineFirst) {
            start = Clock::now();
            baseline();
            baselineTime += Clock::now() - start;
        }
        beforeMeasured();
        start = Clock::now();
        measured();
        end = Clock::now();
        measuredTime += end - start;
        if (!baselineFirst) {
            baseline();
            baselineTime += Clock::now() - end;
        }
        baselineFirst = !baselineFirst;
    }
    const double units = unitsPerIteration * static_cast<double>(state.iterations());
    const auto ns = [](Clock::duration time) { return std::chrono::duration<double, std::nano>(time).count(); };
    state.counters["ns_measured"] = ns(measuredTime) / units;
    state.counters["ns_baseline"] = ns(baselineTime) / units;
    state.counters["ratio"] = ns(measuredTime) / ns(baselineTime);
}

template <class Measured, class Baseline>
void RunPaired(benchmark::State& state, double unitsPerIteration, Measured&& measured, Baseline&& baseline)
{
    RunPaired(state, unitsPerIteration, measured, baseline, [] {});
}
