// The benchmark binary's entry: the usual Google Benchmark command line, plus
//   --table FILE              also write the results as a Markdown table with the machine it ran on
//   --peak-resident-game N    (internal) play N waves headless and print the peak resident size
//   --resident-per-enemy N engine|box2d  (internal) print the resident growth of N enemies
#include "game_run_bench.hpp"
#include "resident_bench.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

/// The console output as usual, and every run kept for the table.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) kept_.push_back(r);
    }
    const std::vector<Run>& runs() const { return kept_; }

private:
    std::vector<Run> kept_;
};

std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string number(double v) {
    char buf[64];
    const double a = std::fabs(v);
    if (a != 0 && (a >= 1e6 || a < 0.01)) std::snprintf(buf, sizeof buf, "%.3g", v);
    else if (a >= 100) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

void writeTable(const std::string& path, const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    std::ostringstream out;
    out << "Machine: " << cpuModel() << ", nproc " << std::thread::hardware_concurrency()
        << ", one core used (the simulation has no threads) except where a benchmark says threads.\n\n"
        << "| benchmark | time per iteration | figures |\n|---|---|---|\n";
    for (const auto& r : runs) {
        out << "| " << r.benchmark_name() << " | ";
        if (r.error_occurred) {
            out << "failed | " << r.error_message << " |\n";
            continue;
        }
        out << number(r.GetAdjustedRealTime()) << ' ' << benchmark::GetTimeUnitString(r.time_unit) << " | ";
        bool first = true;
        for (const auto& [name, counter] : r.counters) {
            if (name == "items_per_second") continue;
            // Inverted rates are seconds per item; the table shows them in nanoseconds.
            const bool perItem = (counter.flags & benchmark::Counter::kInvert) != 0;
            out << (first ? "" : ", ") << name << " " << number(perItem ? counter.value * 1e9 : counter.value);
            first = false;
        }
        out << " |\n";
    }
    std::ofstream(path) << out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], gwbench::kPeakResidentFlag) == 0)
        return gwbench::peakResidentChild(std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], gwbench::kResidentPerEnemyFlag) == 0)
        return gwbench::residentPerEnemyChild(std::atoi(argv[2]), std::strcmp(argv[3], "box2d") == 0);
    std::string table;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0 && i + 1 < argc) {
            table = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!table.empty()) writeTable(table, reporter.runs());
    return 0;
}
