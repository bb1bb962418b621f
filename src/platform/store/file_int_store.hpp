#pragma once
// The persistent store on disk: a small JSON object {"key": int, ...} in the user's data folder.
// Writes are atomic and durable: temp file, fsync, rename, fsync of the folder, so the file on disk
// is always the old content or the new one. A damaged file is moved aside (never overwritten
// unread) and reported once; a failed write is reported once and the game goes on from memory.

#include "platform/store/int_store.hpp"

#include <functional>
#include <string>

namespace gw {

class FileIntStore final : public IntStore {
public:
    using Reporter = std::function<void(const std::string& message)>;

    /// Opens (reads) `folder`/gravewatch.json, creating nothing yet. Problems go to `report`.
    FileIntStore(std::string folder, Reporter report);

    std::int32_t get(const std::string& key) const override;
    void set(const std::string& key, std::int32_t value) override;

    /// The folder from $XDG_DATA_HOME/gravewatch, else $HOME/.local/share/gravewatch.
    static std::string defaultFolder();

    /// Full path of the store file.
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    Reporter report_;
    MemoryIntStore memory_;
    bool writeFailedReported_ = false;
};

} // namespace gw
