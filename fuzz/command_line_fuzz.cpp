// The command line on any words: each run ends with exit code 0 (it ran, or printed its help)
// or 2 (a message), never a crash. The input is the argument list, one word a line.
// The fuzzer must not read or write files it names, nor run for long: the values of path flags
// are replaced by scratch or shipped files, and run lengths are capped.

#include "fuzz_support.hpp"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#define main gravewatch_main
#include "../src/main.cpp"
#undef main

namespace {

std::string scratch;
std::ostringstream sink; // the game's output, dropped

// The value that replaces a path flag's, or "" when the flag takes no path.
std::string pathFor(const std::string& flag) {
    if (flag == "--trace" || flag == "--dump" || flag == "--record" || flag == "--out") return scratch + "/out";
    if (flag == "--data-dir") return scratch + "/data";
    if (flag == "--scene-dir") return GW_SOURCE_DIR "/scenes";
    if (flag == "--scene-file") return GW_SOURCE_DIR "/scenes/game.json";
    if (flag == "--input") return GW_SOURCE_DIR "/fuzz/corpus/input_script/all_actions.txt";
    if (flag == "--replay") return GW_SOURCE_DIR "/fuzz/corpus/replay/overrides.replay";
    if (flag == "--font" || flag == "--screenshot") return scratch + "/none";
    return "";
}

// A run length small enough for a fuzzer, or "" when the flag is not one.
std::string capFor(const std::string& flag, const std::string& value) {
    const bool frames = flag == "--frames", seconds = flag == "--seconds" || flag == "--after";
    if (!frames && !seconds) return "";
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    const double cap = frames ? 30 : 0.25;
    return v > cap ? (frames ? "30" : "0.25") : value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = gw::fuzz::scratchFolder("command-line");
    ::setenv("GW_CONTRACT_THROWS", "1", 1);
    std::cout.rdbuf(sink.rdbuf());
    std::cerr.rdbuf(sink.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"gravewatch"};
    std::istringstream in(gw::fuzz::text(data, size));
    // An argument ends at its first NUL, as the C string the program is given does.
    for (std::string w; std::getline(in, w);) words.push_back(w.substr(0, w.find('\0')));
    if (words.size() > 64) return 0;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string& w = words[i];
        const auto eq = w.find('=');
        const std::string flag = w.substr(0, eq);
        if (eq != std::string::npos) {
            if (const std::string p = pathFor(flag); !p.empty()) w = flag + "=" + p;
            else if (const std::string c = capFor(flag, w.substr(eq + 1)); !c.empty()) w = flag + "=" + c;
        } else if (i + 1 < words.size()) {
            if (const std::string p = pathFor(w); !p.empty()) words[i + 1] = p;
            else if (const std::string c = capFor(w, words[i + 1]); !c.empty()) words[i + 1] = c;
        }
    }
    // No --frames or --seconds value is ever left uncapped: a flag as the last word has none.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int code = gravewatch_main(static_cast<int>(words.size()), argv.data());
    sink.str("");
    gw::fuzz::require(code == 0 || code == 2, "the command line ends with 0 or 2");
    return 0;
}
