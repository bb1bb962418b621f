#include "platform/store/file_int_store.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {

namespace {

constexpr const char* kFileName = "gravewatch.json";
constexpr int kMaxDamagedCopies = 10000; // a bound on the search for a free name, not an expected count

std::string errnoText(int err) { return std::strerror(err); }

// Reads the whole file; false with errno set on failure (ENOENT when it is absent).
bool readFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
    }
    ::close(fd);
    return true;
}

std::string withArticle(const char* typeName) {
    const std::string name = typeName;
    if (name == "null") return name;
    return (name[0] == 'a' || name[0] == 'o' ? "an " : "a ") + name;
}

// What is wrong with the file's content as a store, or "" when it is an object of int32 values.
std::string contentProblem(const std::string& text, nlohmann::json& parsed) {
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
    for (const auto& [key, value] : parsed.items()) {
        const std::string name = "value of " + nlohmann::json(key).dump(); // quoted and escaped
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

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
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
    std::string text;
    if (!readFile(path_, text)) {
        if (errno == ENOENT || errno == ENOTDIR) return; // nothing stored yet
        mustNotWrite_ = true;
        if (report_) {
            report_(path_ + ": cannot read (" + errnoText(errno) +
                    "); left untouched, the game goes on with values kept in memory only");
        }
        return;
    }
    nlohmann::json parsed;
    const std::string problem = contentProblem(text, parsed);
    if (!problem.empty()) {
        keepAside(problem);
        return;
    }
    for (const auto& [key, value] : parsed.items()) memory_.set(key, value.get<std::int32_t>());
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

void FileIntStore::set(const std::string& key, std::int32_t value) {
    const auto& values = memory_.values();
    const auto it = values.find(key);
    if (it != values.end() && it->second == value && !unsaved_) return;
    memory_.set(key, value);
    if (mustNotWrite_) return;

    std::string reason;
    unsaved_ = !save(reason);
    if (unsaved_ && !writeFailedReported_) {
        writeFailedReported_ = true;
        if (report_) report_(path_ + ": cannot save (" + reason + "); the game goes on, values kept in memory only");
    }
}

bool FileIntStore::save(std::string& reason) const {
    if (!makeFolders(folder_, reason)) return false;
    // std::map keeps the keys sorted, so the file diffs cleanly; a key that is not UTF-8 must not throw here.
    const std::string text =
        nlohmann::json(memory_.values()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string temp = path_ + ".tmp-" + std::to_string(::getpid());

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create " + temp + ": " + errnoText(errno);
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) reason = "cannot write " + temp + ": " + errnoText(errno);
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
