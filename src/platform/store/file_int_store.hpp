#pragma once
// The persistent store on disk: a small JSON object {"key": int, ...} in the user's data folder.
// Writes are atomic and durable: temp file, fsync, rename, fsync of the folder, so the file on disk
// is always the old content or the new one. Each save is a read-modify-write under an advisory
// lock (gravewatch.json.lock): values another process saved meanwhile are kept. The lock is only
// tried, never waited for, so a save never stalls a frame: while another process holds it, the
// values wait in memory and later frames try again. A damaged file is moved aside (never
// overwritten unread) and reported once; a failed write is reported once and the game goes on
// from memory, trying again now and then.

#include "platform/store/int_store.hpp"

#include <functional>
#include <set>
#include <string>

namespace gw {

class FileIntStore final : public IntStore {
public:
    using Reporter = std::function<void(const std::string& message)>;

    /// Opens (reads) `folder`/gravewatch.json, creating nothing yet. Problems go to `report`.
    /// A damaged file is renamed to gravewatch.json.damaged-<N> (first free N) and the store starts empty;
    /// a file that cannot be read or kept aside is left untouched and this store never writes over it.
    FileIntStore(std::string folder, Reporter report);

    /// The stored value, or 0 when the key is absent.
    std::int32_t get(const std::string& key) const override;
    /// Stores in memory, then saves the whole file atomically; a failed save is reported once per store.
    void set(const std::string& key, std::int32_t value) override;
    /// Saves the larger of `value`, the value in memory and the value on disk at save time.
    void setMax(const std::string& key, std::int32_t value) override;
    bool allSaved() const override { return !unsaved_ && !mustNotWrite_; }
    std::string unsavedReason() const override;
    /// At most every kRetrySeconds of wall time, one more try without waiting.
    void retrySave() override;
    bool flush(double seconds) override;
    void saveAgain() override;
    /// A last try (up to kExitFlushSeconds while another process holds the lock) for what is
    /// still only in memory.
    ~FileIntStore() override;

    static constexpr double kRetrySeconds = 0.5;
    static constexpr double kExitFlushSeconds = 3.0;
    std::map<std::string, std::int32_t> snapshot() const override { return memory_.values(); }

    /// $XDG_DATA_HOME/gravewatch if that is absolute, else $HOME/.local/share/gravewatch, else ./gravewatch-data.
    static std::string defaultFolder();

    /// Full path of the store file.
    const std::string& path() const { return path_; }

private:
    void load();
    void keepAside(const std::string& problem);
    void write(const std::string& key, std::int32_t value);
    /// Under the lock: another process's saves since ours join memory (false: the file cannot be read).
    bool mergeFromDisk(std::string& reason);
    /// Temp files of writers that died before their rename.
    void removeStaleTemps();
    bool save(std::string& reason);
    /// One save now; a failure is kept as the reason and reported once (a busy lock only on the
    /// `last` try).
    void trySave(bool last = false);

    std::string folder_;
    std::string path_;
    Reporter report_;
    MemoryIntStore memory_;
    std::set<std::string> written_; // keys this store has set: its values win over the disk's
    std::set<std::string> rising_;  // keys set with setMax: the larger of disk and memory wins
    bool writeFailedReported_ = false;
    bool staleTempsRemoved_ = false;
    bool unsaved_ = false;      // memory differs from disk since a failed save
    bool mustNotWrite_ = false; // the file on disk could not be read or kept aside: never replace it
    std::string unsavedReason_; // why the last save failed
    double lastTry_ = 0;        // steady-clock seconds of the last save tried
    bool lockBusy_ = false;     // the last save found another process holding the lock
};

} // namespace gw
