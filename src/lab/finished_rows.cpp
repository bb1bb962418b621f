#include "lab/finished_rows.hpp"

namespace game {
namespace {

// The end (past its line break) of the CSV record starting at `from`; npos when the record is
// not whole. Line breaks inside quotes belong to the field.
std::size_t recordEnd(const std::string& text, std::size_t from) {
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == '\n' && !quoted) return i + 1;
    }
    return std::string::npos;
}

bool startsWith(const std::string& text, std::size_t at, const std::string& head) {
    return text.compare(at, head.size(), head) == 0;
}

} // namespace

bool FinishedRows::take(const ResultCsv& csv, std::uint64_t first, std::uint64_t last, const std::string& gamesText,
                        const std::string& wavesText, std::string& problem) {
    const std::string gamesHeader = csv.gamesHeader(), wavesHeader = csv.wavesHeader();
    if (!startsWith(gamesText, 0, gamesHeader)) {
        problem = "games.csv: its columns are not this sweep's";
        return false;
    }
    if (!startsWith(wavesText, 0, wavesHeader)) {
        problem = "waves.csv: its columns are not this sweep's";
        return false;
    }
    // Wave rows reach the disk before their game's row: a whole game row means whole wave rows.
    std::size_t at = gamesHeader.size();
    next = first;
    failed = 0;
    while (next < last) {
        const std::size_t end = recordEnd(gamesText, at);
        const std::string head = csv.prefix(next) + ",";
        if (end == std::string::npos || !startsWith(gamesText, at, head)) break;
        if (startsWith(gamesText, at + head.size(), "error,") && failed++ == 0) firstFailed = next;
        at = end;
        ++next;
    }
    games = gamesText.substr(0, at);
    at = wavesHeader.size();
    // A game may have no wave rows (one that could not start): each game takes the rows it has.
    for (std::uint64_t game = first; game < next; ++game) {
        const std::string head = csv.prefix(game) + ",";
        for (std::size_t end = recordEnd(wavesText, at); end != std::string::npos && startsWith(wavesText, at, head);
             end = recordEnd(wavesText, at))
            at = end;
    }
    waves = wavesText.substr(0, at);
    return true;
}

} // namespace game
