#pragma once

// Times a piece of work and its baseline in turns, iteration by iteration,
// so that both see the same machine: the ratio holds up while other work
// shares the processor, where two separate benchmarks would drift apart.

#include <chrono>

#include <benchmark/benchmark.h>

template <class Measured, class Baseline>
void RunPaired(benchmark::State& state, double unitsPerIteration, Measured&& measured, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{};
    Clock::duration baselineTime{};
    bool baselineFirst = false;  // alternated, so neither always finds the caches warm
    for (auto _ : state) {
        const auto start = Clock::now();
        baselineFirst ? baseline() : measured();
        const auto middle = Clock::now();
        baselineFirst ? measured() : baseline();
        const auto end = Clock::now();
        measuredTime += baselineFirst ? end - middle : middle - start;
        baselineTime += baselineFirst ? middle - start : end - middle;
        baselineFirst = !baselineFirst;
    }
    const double units = unitsPerIteration * static_cast<double>(state.iterations());
    const auto ns = [](Clock::duration time) { return std::chrono::duration<double, std::nano>(time).count(); };
    state.counters["ns_measured"] = ns(measuredTime) / units;
    state.counters["ns_baseline"] = ns(baselineTime) / units;
    state.counters["ratio"] = ns(measuredTime) / ns(baselineTime);
}
