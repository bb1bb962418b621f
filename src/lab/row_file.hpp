#pragma once
// One CSV file of an unfinished lab result: appended to as games finish (each game's rows reach
// the disk at once, so a killed run loses no finished game) and hashed as it grows. Created with
// O_EXCL | O_NOFOLLOW inside the run's own folder, so nothing planted there is written through.

#include "lab/sha256.hpp"

#include <string>

namespace game {

class RowFile {
public:
    RowFile() = default;
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;
    ~RowFile();

    /// Creates `path`, which must not exist; false with the problem in `problem`.
    bool create(const std::string& path, std::string& problem);
    /// Opens the existing regular file `path` (no link followed), keeps its first `keep` bytes
    /// (already read by the caller into `kept`) and appends after them.
    bool reopen(const std::string& path, const std::string& kept, std::string& problem);
    /// Appends `text` and empties it; false when the write fails (a full disk).
    bool append(std::string& text);
    /// Closes the file (the close checked); false when a write or the close failed.
    bool close();
    std::string sha256() { return hash_.hex(); }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string path_;
    Sha256 hash_;
};

} // namespace game
