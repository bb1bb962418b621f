/*
 * Plays the games of one shard and streams their rows to disk. runSweep turns the shard's seeds
 * into a range of game numbers, prepares the folder, then hands playGames two callbacks: one
 * gathers CSV text in buffers that are emptied into the files from time to time, the other draws
 * the bar. The CSV files get their final names only after the last game, when ResultFile::commit
 * is called.
 */
#include "lab/lab_run.hpp"

#include "lab/game_pool.hpp"
#include "lab/progress_bar.hpp"
#include "lab/result_csv.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

namespace game {
namespace {

namespace fs = std::filesystem;

// A result file written under a temporary name and renamed when complete, so that an interrupted
// run never leaves a file that looks whole.
class ResultFile {
public:
    explicit ResultFile(fs::path path) : path_(std::move(path)), part_(path_.string() + ".part") {
        out_.open(part_, std::ios::binary | std::ios::trunc);
    }
    // Empties the text after writing, so a caller can go on filling the same buffer; writeWhole
    // passes a copy for this reason.
    void write(std::string& text) {
        out_ << text;
        text.clear();
    }
    /// False with the problem in `err` when the file could not be written.
    bool commit(std::ostream& err) {
        // Closing first flushes the stream, so a full disk shows up in fail() before the rename.
        // The rename's own outcome is read from ec through the comma operator.
        out_.close();
        std::error_code ec;
        if (out_.fail() || (fs::rename(part_, path_, ec), ec)) {
            err << path_.string() << ": cannot be written\n";
            fs::remove(part_, ec);
            return false;
        }
        return true;
    }

private:
    fs::path path_, part_;
    std::ofstream out_;
};

bool writeWhole(const fs::path& path, const std::string& text, std::ostream& err) {
    ResultFile f(path);
    std::string copy = text;
    f.write(copy);
    return f.commit(err);
}

} // namespace

int runSweep(const Sweep& sweep, const LabRunOptions& options, std::ostream& err) {
    std::uint64_t firstSeed = 0, lastSeed = 0;
    sweep.seedsOf(options.shard, firstSeed, lastSeed);
    // With 3 seeds from 1, shard 1/5 gets seeds 1 to 0 and ends here, before the folder is
    // touched.
    if (lastSeed < firstSeed) {
        err << "gravewatch lab: --shard " << options.shard.k << "/" << options.shard.n << ": more shards than the "
            << sweep.seedCount() << " seeds of " << sweep.file << "\n";
        return 2;
    }
    // The games form the half-open range [first, last). With seeds 1 to 250 and 15 games per seed,
    // shard 2/5 holds seeds 51 to 100 and so games 750 to 1499.
    const std::uint64_t first = (firstSeed - sweep.seedFrom) * sweep.gamesPerSeed();
    const std::uint64_t last = (lastSeed - sweep.seedFrom + 1) * sweep.gamesPerSeed();

    const fs::path dir(options.outDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << options.outDir << ": cannot be made a folder\n";
        return 1;
    }
    const bool sharded = options.shard.n > 1;
    if (!writeWhole(dir / "sweep.json", sweep.text, err)) return 1;
    if (sharded) {
        const nlohmann::json shard{
            {"shard", options.shard.k}, {"of", options.shard.n}, {"seeds", {firstSeed, lastSeed}}};
        if (!writeWhole(dir / "shard.json", shard.dump(2) + "\n", err)) return 1;
    } else {
        fs::remove(dir / "shard.json", ec); // left from an earlier sharded run
    }

    const ResultCsv csv(sweep);
    ResultFile gamesFile(dir / "games.csv"), wavesFile(dir / "waves.csv");
    std::string games = csv.gamesHeader(), waves = csv.wavesHeader();
    std::uint64_t failed = 0;
    std::string firstError;
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
    // for.
    const unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    ProgressBar bar(err);
    const auto start = std::chrono::steady_clock::now();
    playGames(
        sweep, options.sceneDir, first, last, jobs,
        [&](GameRecord&& r) {
            // failed++ runs only for an Error record, so it counts those and keeps the text of the
            // first one handed over; such games still get a row.
            if (r.end == GameRecord::End::Error && failed++ == 0)
                firstError = "game " + std::to_string(r.index) + ": " + r.error;
            csv.append(r, games, waves);
            if (games.size() + waves.size() > (1u << 20)) {
                gamesFile.write(games);
                wavesFile.write(waves);
            }
        },
        [&](const GamePoolProgress& p) {
            if (options.progressBar && !options.quiet) bar.update(p.done, p.total);
        });
    if (options.progressBar && !options.quiet) bar.finish();
    gamesFile.write(games);
    wavesFile.write(waves);
    // The single & runs both commits even if the first fails; && would then leave the wave rows
    // under their temporary name.
    const bool written = gamesFile.commit(err) & wavesFile.commit(err);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options.quiet) {
        char line[160];
        const unsigned threads = static_cast<unsigned>(std::min<std::uint64_t>(jobs, last - first));
        std::snprintf(line, sizeof line, "%llu games in %.1f s (%.1f games/s) on %u thread%s",
                      static_cast<unsigned long long>(last - first), seconds, double(last - first) / seconds, threads,
                      threads == 1 ? "" : "s");
        err << "gravewatch lab: " << line << ": " << (dir / "games.csv").string() << ", "
            << (dir / "waves.csv").string() << '\n';
    }
    if (failed) {
        err << "gravewatch lab: " << failed << " games could not be played; the first, " << firstError << '\n';
        return 1;
    }
    return written ? 0 : 1;
}

} // namespace game
