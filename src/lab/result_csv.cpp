/*
 * Turns a finished game's record into CSV text: one row for the game and one for each of its
 * waves, all led by the same columns that tell which game it was. Those leading columns come from
 * the sweep and the game's number alone, so append keeps nothing between calls. The headers and
 * append spell out the column order separately, so a column added to one must go into the other at
 * the same place.
 */
#include "lab/result_csv.hpp"

#include <algorithm>
#include <cstdio>

namespace game {

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        // An inner quote is doubled: a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string ResultCsv::header(const char* tail) const {
    std::string h = "game,seed,player";
    for (const auto& axis : sweep_.grid) h += "," + csvField(axis.path);
    return h + "," + tail + "\n";
}

std::string ResultCsv::gamesHeader() const {
    std::string tail = "end,wave,game_time,interstitials";
    for (const auto& kind : labKindNames()) tail += ",killed_" + kind;
    return header((tail + ",health_lost_per_wave,error").c_str());
}

std::string ResultCsv::wavesHeader() const {
    std::string tail = "wave";
    // append writes its three groups of counts in this same order.
    for (const char* what : {"spawned_", "killed_", "leaked_"})
        for (const auto& kind : labKindNames()) tail += "," + (what + kind);
    return header((tail + ",health_lost").c_str());
}

std::string ResultCsv::prefix(std::uint64_t index) const {
    const Sweep::Game game = sweep_.game(index);
    std::string p =
        std::to_string(index) + "," + std::to_string(game.seed) + "," + csvField(sweep_.players[game.player].name);
    for (std::size_t a = 0; a < sweep_.grid.size(); ++a)
        p += "," + csvField(valueText(sweep_.grid[a].values[game.values[a]]));
    return p;
}

void ResultCsv::append(const GameRecord& record, std::string& games, std::string& waves) const {
    const std::string p = prefix(record.index);
    std::array<int, kLabKinds> killed{};
    std::string lost;
    for (const auto& w : record.waves) {
        for (std::size_t k = 0; k < kLabKinds; ++k) killed[k] += w.killed[k];
        // A wave without loss still adds its 0, so the position in the list tells the wave: losses
        // 0, 0 and 2 give "0 0 2".
        lost += (lost.empty() ? "" : " ") + std::to_string(w.healthLost);
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", record.gameTime);
    games += p + "," + GameRecord::endName(record.end) + "," + std::to_string(record.wave) + "," + time + "," +
             std::to_string(record.interstitials);
    for (int k : killed) games += "," + std::to_string(k);
    // Why a game could not be played, on one line; empty for every game that was.
    std::string error = record.end == GameRecord::End::Error ? record.error : "";
    std::replace(error.begin(), error.end(), '\n', ' ');
    games += "," + lost + "," + csvField(error) + "\n";

    for (std::size_t i = 0; i < record.waves.size(); ++i) {
        const WaveCounts& w = record.waves[i];
        // Waves are numbered from 1 in the rows, from 0 in the record.
        waves += p + "," + std::to_string(i + 1);
        for (const auto* counts : {&w.spawned, &w.killed, &w.leaked})
            for (int n : *counts) waves += "," + std::to_string(n);
        waves += "," + std::to_string(w.healthLost) + "\n";
    }
}

} // namespace game
