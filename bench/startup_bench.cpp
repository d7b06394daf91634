// The program's weight at start against a bare Qt dialog with the same
// controls (StartupBareDialog.cpp), each started on Qt's offscreen platform
// with the simulated port and ended with SIGTERM 1.5 s later, about a second
// after its window is shown; one after the other in each iteration.
// rss_ratio: peak resident memory, goal at most 1.15; cpu_ratio: the CPU
// time of the whole run, goal at most 1.5; threads_*: the threads alive at
// the end (a thread pool started for nothing shows here and stays for 30 s);
// image_plugins_*: Qt image format plugins mapped (a plain group box in the
// monitor, as Fusion draws it, maps all four). Fusion's scroll bars fill
// through Qt's thread pool (the program keeps it to one thread; Qt would
// start one a CPU, each kept 30 s).

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"

namespace {

constexpr auto kRun = std::chrono::milliseconds(1500);

struct Weight {
    double rssKiB = 0;
    double cpuMs = 0;
    double threads = 0;
    double imagePlugins = 0;
};

double Threads(pid_t child)
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) return std::stod(line.substr(8));
    }
    return 0;
}

double ImagePlugins(pid_t child)
{
    std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
    std::vector<std::string> seen;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find("/imageformats/");
        if (at == std::string::npos) continue;
        const std::string file = line.substr(at);
        bool known = false;
        for (const std::string& each : seen) known = known || each == file;
        if (!known) seen.push_back(file);
    }
    return static_cast<double>(seen.size());
}

Weight Run(const char* program)
{
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ACHSPROBE_PORT", "sim", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    Weight weight;
    if (child < 0) return weight;
    std::this_thread::sleep_for(kRun);
    weight.threads = Threads(child);
    weight.imagePlugins = ImagePlugins(child);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    weight.rssKiB = static_cast<double>(usage.ru_maxrss);
    weight.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return weight;
}

// ACHSPROBE_BENCH_PROGRAM weighs another build of the program, an older one say.
const char* Program()
{
    const char* other = std::getenv("ACHSPROBE_BENCH_PROGRAM");
    return other && *other ? other : ACHSPROBE_PROGRAM;
}

void BM_StartupAgainstBareDialog(benchmark::State& state)
{
    std::vector<Weight> program;
    std::vector<Weight> bare;
    bool bareFirst = false;
    for (auto _ : state) {
        if (bareFirst) bare.push_back(Run(ACHSPROBE_BARE_DIALOG));
        program.push_back(Run(Program()));
        if (!bareFirst) bare.push_back(Run(ACHSPROBE_BARE_DIALOG));
        bareFirst = !bareFirst;
    }
    const auto median = [](const std::vector<Weight>& runs, double Weight::*figure) {
        std::vector<double> values;
        for (const Weight& run : runs) values.push_back(run.*figure);
        return MedianOf(std::move(values));
    };
    const double rss = median(program, &Weight::rssKiB);
    const double rssBare = median(bare, &Weight::rssKiB);
    const double cpu = median(program, &Weight::cpuMs);
    const double cpuBare = median(bare, &Weight::cpuMs);
    state.counters["rss_ratio"] = rssBare > 0 ? rss / rssBare : 0;
    state.counters["cpu_ratio"] = cpuBare > 0 ? cpu / cpuBare : 0;
    state.counters["mib_program"] = rss / 1024;
    state.counters["mib_bare"] = rssBare / 1024;
    state.counters["ms_program"] = cpu;
    state.counters["ms_bare"] = cpuBare;
    state.counters["threads_program"] = median(program, &Weight::threads);
    state.counters["threads_bare"] = median(bare, &Weight::threads);
    state.counters["image_plugins_program"] = median(program, &Weight::imagePlugins);
    state.counters["image_plugins_bare"] = median(bare, &Weight::imagePlugins);
}
BENCHMARK(BM_StartupAgainstBareDialog)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
