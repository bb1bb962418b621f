#pragma once
// The recordings a player keeps, in a folder beside the store: the last few games
// (last-<n>.gwrec, n counting up), the best game (best.gwrec) and the best daily game of the
// latest day played (daily-best.gwrec). Each is written like the store (temp file, fsync,
// rename), so a lost write leaves the older recording.

#include <string>
#include <vector>

namespace gw {

class RecordingShelf {
public:
    static constexpr int kLastKept = 5;

    /// `folder` is made when the first recording is kept.
    explicit RecordingShelf(std::string folder) : folder_(std::move(folder)) {}

    /// Keeps a game: as the newest of the last ones, and as the best (`daily` "": the overall
    /// best; else the best of that day) when `wave` beats the kept one. False with `problem`.
    bool keep(const std::string& bytes, int wave, const std::string& daily, std::string& problem);
    /// The kept recordings, newest first; the best and the daily best when kept.
    std::vector<std::string> last() const;
    std::string bestPath() const { return folder_ + "/best.gwrec"; }
    std::string dailyBestPath() const { return folder_ + "/daily-best.gwrec"; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

} // namespace gw
