#include "platform/store/file_int_store.hpp"

#include "platform/core/file_io.hpp"
#include "platform/core/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0 // where the platform has no symlinks to refuse
#endif

namespace gw {

namespace {

constexpr const char* kFileName = "gravewatch.json";
constexpr int kMaxDamagedCopies = 10000; // a bound on the search for a free name, not an expected count

std::string errnoText(int err) { return std::strerror(err); }

constexpr std::size_t kMaxStoreBytes = 1u << 20; // a few keys; far more is not a store of the game
constexpr const char* kTempInfix = ".tmp-";

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The folder is this user's own: a lock file in it that cannot be opened (made by another user,
// a planted link) may be replaced.
bool ownFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Holds the store's advisory lock (a file beside it, as the store file itself is replaced by
// rename) for one read-modify-write; closing the descriptor releases it.
class StoreLock {
public:
    StoreLock() = default;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // One try, never a wait: false with `reason` when another process holds the lock.
    bool acquire(const std::string& path, const std::string& folder, std::string& reason, bool& busy) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == ELOOP) && ownFolder(folder) &&
            ::unlink(path.c_str()) == 0)
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            reason = "cannot open the lock " + path + ": " + std::strerror(errno);
            return false;
        }
#ifdef LOCK_EX
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno == EINTR) continue;
            // A file system without locks: the rename still keeps the file whole.
            if (errno != EWOULDBLOCK) return true;
            reason = "another process holds the lock " + path;
            busy = true;
            return false;
        }
#else
        return true;
#endif
    }

private:
    int fd_ = -1;
};

// True when `name` is "<file>.tmp-<pid>" of a process that no longer exists.
bool isStaleTemp(const std::string& name, const std::string& file) {
    const std::string prefix = file + kTempInfix;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 9)
        return false;
    long pid = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string withArticle(const char* typeName) {
    const std::string name = typeName;
    if (name == "null") return name;
    return (name[0] == 'a' || name[0] == 'o' ? "an " : "a ") + name;
}

// What is wrong with the file's content as a store, or "" when it is an object of int32 values.
std::string contentProblem(const std::string& text, nlohmann::json& parsed) {
    if (jsonNestsDeeperThan(text))
        return "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const bool cutShort = e.byte > text.size(); // typical of a file truncated by a crash or a full disk
        return "not valid JSON at byte " + std::to_string(e.byte) + (cutShort ? " (the file ends early)" : "");
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double (1e400) is reported apart from syntax errors.
        return std::string("not readable as JSON (") + e.what() + ")";
    }
    if (!parsed.is_object()) return std::string("not a JSON object (found ") + parsed.type_name() + ")";
    std::string key;
    if (const std::size_t at = duplicateKeyAt(text, key); at != std::string::npos)
        return lineAndColumn(text, at) + ": duplicate key " + quotedForMessage(key) + " (which value holds?)";
    for (const auto& [key, value] : parsed.items()) {
        const std::string name = "value of " + quotedForMessage(key); // quoted and escaped
        if (value.is_number_float()) return name + " (" + value.dump() + ") is not a whole number";
        if (!value.is_number()) return name + " is " + withArticle(value.type_name()) + ", not an integer";
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                              : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) return name + " (" + value.dump() + ") is outside the 32-bit integer range";
    }
    return "";
}

// mkdir -p; an existing folder is fine, anything else that is in the way fails later on open.
bool makeFolders(const std::string& folder, std::string& reason) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        const std::string prefix = folder.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            reason = "cannot create folder " + prefix + ": " + errnoText(errno);
            return false;
        }
    }
    return true;
}

// Makes a rename inside `folder` durable. Some file systems cannot sync a folder (EINVAL): nothing to do there.
bool syncFolder(const std::string& folder, std::string& reason) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open folder " + folder + ": " + errnoText(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) reason = "cannot sync folder " + folder + ": " + errnoText(errno);
    ::close(fd);
    return ok;
}

// Moves `from` to `to` only if `to` does not exist; false with errno (EEXIST when taken).
bool renameNoReplace(const std::string& from, const std::string& to) {
    // link() fails on an existing target, so no other file is ever overwritten.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
    if (errno == EEXIST) return false;
    // File systems without hard links: check, then rename (a race here needs two games on one folder).
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

FileIntStore::FileIntStore(std::string folder, Reporter report)
    : folder_(folder.empty() ? std::string(".") : std::move(folder)), report_(std::move(report)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    path_ = folder_;
    path_ += '/';
    path_ += kFileName;
    load();
}

void FileIntStore::load() {
    std::string text, problem;
    const ReadResult read = readRegularFile(path_, kMaxStoreBytes, text, problem);
    if (read == ReadResult::Absent) return; // nothing stored yet
    if (read == ReadResult::Failed) {
        mustNotWrite_ = true;
        if (report_)
            report_(path_ + ": " + problem + "; left untouched, the game goes on with values kept in memory only");
        return;
    }
    nlohmann::json parsed;
    problem = contentProblem(text, parsed);
    if (!problem.empty()) {
        keepAside(problem);
        return;
    }
    for (const auto& [key, value] : parsed.items()) memory_.set(key, value.get<std::int32_t>());
}

bool FileIntStore::mergeFromDisk(std::string& reason) {
    std::string text, problem;
    const ReadResult read = readRegularFile(path_, kMaxStoreBytes, text, problem);
    if (read == ReadResult::Absent) return true;
    if (read == ReadResult::Failed) {
        reason = path_ + ": " + problem; // never replace what cannot be read
        return false;
    }
    nlohmann::json parsed;
    problem = contentProblem(text, parsed);
    if (!problem.empty()) {
        keepAside(problem);
        return !mustNotWrite_;
    }
    // Another process may have saved since: its keys stay, records keep the larger value.
    for (const auto& [key, value] : parsed.items()) {
        const auto disk = value.get<std::int32_t>();
        if (!written_.count(key)) memory_.set(key, disk);
        else if (rising_.count(key) && disk > memory_.get(key)) memory_.set(key, disk);
    }
    return true;
}

void FileIntStore::removeStaleTemps() {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
        if (isStaleTemp(entry->d_name, kFileName)) stale.push_back(folder_ + "/" + entry->d_name);
    ::closedir(dir);
    for (const auto& path : stale) ::unlink(path.c_str());
}

void FileIntStore::keepAside(const std::string& problem) {
    int err = 0;
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        if (renameNoReplace(path_, aside)) {
            std::string ignored;
            syncFolder(folder_, ignored);
            if (report_) report_(path_ + ": " + problem + "; kept as " + aside + ", starting from empty");
            return;
        }
        err = errno;
        if (err != EEXIST) break;
    }
    // Replacing the file now would lose what is in it, so this store only keeps values in memory.
    mustNotWrite_ = true;
    if (report_) {
        report_(path_ + ": " + problem + "; cannot keep it aside (" + errnoText(err) +
                "), so it is left as it is and values are kept in memory only");
    }
}

std::int32_t FileIntStore::get(const std::string& key) const { return memory_.get(key); }

void FileIntStore::set(const std::string& key, std::int32_t value) { write(key, value); }

void FileIntStore::setMax(const std::string& key, std::int32_t value) {
    rising_.insert(key);
    write(key, std::max(value, memory_.get(key)));
}

void FileIntStore::write(const std::string& key, std::int32_t value) {
    const auto& values = memory_.values();
    const auto it = values.find(key);
    written_.insert(key);
    if (it != values.end() && it->second == value && !unsaved_) return;
    memory_.set(key, value);
    if (mustNotWrite_) return;
    trySave();
}

void FileIntStore::trySave(bool last) {
    lastTry_ = nowSeconds();
    lockBusy_ = false;
    std::string reason;
    unsaved_ = !save(reason);
    if (!unsaved_) {
        unsavedReason_.clear();
        return;
    }
    unsavedReason_ = reason;
    // Another game saving is no fault: its lock is tried again later, and only reported if the
    // last try finds it still held.
    if (lockBusy_ && !last) return;
    if (!writeFailedReported_) {
        writeFailedReported_ = true;
        if (report_)
            report_(path_ + ": cannot save (" + reason +
                    "); the game goes on, values kept in memory only until a later save succeeds");
    }
}

std::string FileIntStore::unsavedReason() const {
    if (mustNotWrite_) return path_ + " is left untouched (it could not be read or kept aside)";
    return unsaved_ ? path_ + ": " + unsavedReason_ : std::string();
}

void FileIntStore::retrySave() {
    if (!unsaved_ || mustNotWrite_ || nowSeconds() - lastTry_ < kRetrySeconds) return;
    trySave();
}

void FileIntStore::saveAgain() {
    if (!mustNotWrite_ && !written_.empty()) trySave();
}

bool FileIntStore::flush(double seconds) {
    const double until = nowSeconds() + seconds;
    while (unsaved_ && !mustNotWrite_) {
        const bool last = nowSeconds() >= until;
        trySave(last);
        if (!unsaved_ || last || !lockBusy_) break; // only another game's lock is worth waiting for
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return allSaved();
}

FileIntStore::~FileIntStore() {
    if (unsaved_ && !mustNotWrite_) flush(kExitFlushSeconds);
}

bool FileIntStore::save(std::string& reason) {
    if (!makeFolders(folder_, reason)) return false;
    // The read-modify-write under the lock: two games on one folder never lose each other's values.
    StoreLock lock;
    if (!lock.acquire(path_ + ".lock", folder_, reason, lockBusy_)) return false;
    if (!staleTempsRemoved_) {
        staleTempsRemoved_ = true;
        removeStaleTemps();
    }
    if (!mergeFromDisk(reason)) return false;
    // std::map keeps the keys sorted, so the file diffs cleanly; a key that is not UTF-8 must not throw here.
    const std::string text =
        nlohmann::json(memory_.values()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string temp = path_ + kTempInfix + std::to_string(::getpid());

    // Whatever is at our temp name (a file left by a killed game of the same pid, a planted
    // symlink) goes; O_EXCL | O_NOFOLLOW then never writes through a link.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create " + temp + ": " + errnoText(errno);
        return false;
    }
    // The file replaced keeps its permission bits: one the player made read-only stays so.
    struct stat old {};
    bool ok = true;
    if (::lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 07777) != 0644 &&
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        ok = false;
        reason = "cannot keep the mode of " + path_ + ": " + errnoText(errno);
    }
    ok = ok && writeAll(fd, text.data(), text.size());
    if (!ok && reason.empty()) reason = "cannot write " + temp + ": " + errnoText(errno);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        reason = "cannot sync " + temp + ": " + errnoText(errno);
    }
    // close() can report a delayed write error (e.g. on network file systems).
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = "cannot close " + temp + ": " + errnoText(errno);
    }
    if (ok && ::rename(temp.c_str(), path_.c_str()) != 0) {
        ok = false;
        reason = "cannot rename " + temp + " to " + path_ + ": " + errnoText(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return syncFolder(folder_, reason);
}

std::string FileIntStore::defaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is invalid and must be ignored.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/gravewatch";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/gravewatch";
    return "./gravewatch-data";
}

} // namespace gw
