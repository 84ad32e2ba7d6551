// Start-up to first paint of the client: from starting the desktop program to the first
// frame drawn after the client rendered, over several fresh starts. Run under Xvfb.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_test_support.hpp"

using namespace pradelo::host::testing;

namespace {

// CLOCK_MONOTONIC counts from one starting point for every process on the machine, so a reading
// taken here can be subtracted from one the desktop program writes in its report.
std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int main() {
    constexpr int runs = 7;
    std::vector<double> milliseconds;
    for (int run = 0; run < runs; ++run) {
        // A new folder for each run holds the home, data and cache folders, so no start finds what
        // the previous one cached.
        const TemporaryFolder folder;
        const auto report = folder.path() / "relatorio.json";
        const auto started = monotonicNanoseconds();
        const int status = waitForProgram(
            spawnProgram({PRADELO_DESKTOP_TEST_BINARY},
                         withEnvironment({{"PRADELO_TEST_REPORT", report.string()},
                                          {"HOME", folder.path().string()},
                                          {"XDG_DATA_HOME", (folder.path() / "data").string()},
                                          {"XDG_CACHE_HOME", (folder.path() / "cache").string()}})),
            60);
        // With exceptions off, a missing or broken report becomes a discarded value that contains
        // no key, and the run ends in the message below instead of a throw.
        const auto answer = nlohmann::json::parse(readText(report), nullptr, false);
        if (status != 0 || !answer.contains("firstPaintMonotonicNs")) {
            std::fprintf(stderr, "first paint: run %d failed\n", run + 1);
            return 1;
        }
        milliseconds.push_back(static_cast<double>(answer["firstPaintMonotonicNs"].get<std::int64_t>() - started) / 1e6);
    }
    // After sorting, index 7 / 2 = 3 is the fourth of seven values, the true median; an even
    // number of runs would have no single middle one.
    std::ranges::sort(milliseconds);
    std::printf("desktop start-up to first paint of the client: median %.0f ms, best %.0f ms, worst %.0f ms (%d starts; goal <= 1000 ms)\n",
                milliseconds[runs / 2], milliseconds.front(), milliseconds.back(), runs);
    return 0;
}
