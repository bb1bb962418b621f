/*
 * Keeps a result out of sight until it is whole. begin makes the part folder or resume finds it
 * again, then write and makeFolder fill it, and finish renames it into place; discard throws it
 * away instead. Whether an old result may be replaced is settled by begin or resume and remembered
 * for finish, which looks at the destination afresh because it may have changed during the run.
 * Failures come back as false with a message for the user.
 */
#include "lab/result_folder.hpp"

#include "platform/core/file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;

// What a lab result folder may hold: a folder with anything else is not ours to clear.
bool isLabResult(const fs::path& dir, std::string& stranger) {
    static const std::set<std::string> ours{"games.csv",   "waves.csv",   "sweep.json", "shard.json",
                                            "result.json", "report.html", "report"};
    // Familiar names alone are not enough: a folder holding just games.csv is refused too, since
    // neither sweep.json nor result.json marks it as a lab result.
    bool marked = false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!ours.count(name)) {
            stranger = name;
            return false;
        }
        marked = marked || name == "sweep.json" || name == "result.json";
    }
    if (!marked) stranger = "(no sweep.json)";
    return marked && !ec;
}

std::string listOf(const fs::path& dir) {
    std::string names;
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // Three names at most, so a message about a crowded folder stays short: the fourth entry
        // ends the list as "a, b, c, ...".
        if (n++ == 3) return names + ", ...";
        names += (names.empty() ? "" : ", ") + entry.path().filename().string();
    }
    return names;
}

bool isRealFolder(const std::string& path) {
    struct stat st {};
    // lstat looks at the entry itself, so a link that points to a folder does not count as one.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

ResultFolder::ResultFolder(const std::string& dir) {
    fs::path p = fs::path(dir).lexically_normal();
    // After normalizing, "out/" still ends in a slash and has no file name. Taking its parent
    // gives "out", so the part folder becomes "out.part" beside it and not ".part" inside it.
    if (p.has_filename() == false && p.has_parent_path()) p = p.parent_path();
    dir_ = p.string();
    part_ = dir_ + ".part";
}

std::string ResultFolder::path(const std::string& name) const { return part_ + "/" + name; }

bool ResultFolder::begin(bool replace, std::string& problem) {
    replace_ = replace;
    std::error_code ec;
    // symlink_status does not follow links, so even a link that points nowhere counts as something
    // being there.
    if (fs::is_symlink(fs::symlink_status(part_, ec)) || fs::exists(fs::symlink_status(part_, ec))) {
        problem = part_ + ": an unfinished run is there; continue it with --resume " + dir_ + ", or remove it";
        return false;
    }
    const auto status = fs::symlink_status(dir_, ec);
    if (fs::exists(status)) {
        // The status is that of the entry itself, so a link to a folder is refused here as well.
        if (!fs::is_directory(status)) {
            problem = dir_ + ": is not a folder";
            return false;
        }
        // An empty folder needs no replace; it stays until finish renames the part folder over it.
        if (!fs::is_empty(dir_, ec)) {
            std::string stranger;
            if (!replace) {
                problem = dir_ + ": holds files already (" + listOf(dir_) +
                          "); give a new or empty folder, or --replace to replace the lab result there";
                return false;
            }
            if (!isLabResult(dir_, stranger)) {
                problem = dir_ + ": is not a lab result (it holds " + stranger + "), so --replace leaves it alone";
                return false;
            }
        }
    }
    const fs::path parent = fs::path(part_).parent_path();
    // An error here is not checked, because the mkdir below then fails and reports it.
    if (!parent.empty()) fs::create_directories(parent, ec);
    // mkdir fails when the name already exists, so of two runs started at once for the same folder
    // only one gets past this point.
    if (::mkdir(part_.c_str(), 0755) != 0) {
        problem = part_ + ": cannot be made a folder (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool ResultFolder::resume(bool replace, std::string& problem) {
    replace_ = replace;
    if (isRealFolder(part_)) return true;
    std::error_code ec;
    problem = fs::exists(fs::symlink_status(part_, ec))
                  ? part_ + ": is not a folder of an unfinished run"
                  : "--resume " + dir_ + ": no unfinished run there (no " + part_ + ")" +
                        (fs::exists(fs::path(dir_) / "result.json", ec) ? "; the result is complete" : "");
    return false;
}

bool ResultFolder::write(const std::string& name, const std::string& text, std::string& problem) const {
    const std::string p = path(name);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0) ::unlink(p.c_str());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = p + ": cannot be created (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = gw::writeAll(fd, text.data(), text.size());
    // close may overwrite errno, so the value left by a failed write is kept for the message; when
    // only the close fails, its own errno is used.
    const int err = errno;
    if (::close(fd) != 0 || !written) {
        problem = p + ": cannot be written (" + std::strerror(written ? errno : err) + ")";
        return false;
    }
    return true;
}

bool ResultFolder::makeFolder(const std::string& name, std::string& problem) const {
    // mkdir would fail on a leftover of the same name, so that goes first, with everything in it.
    remove(name);
    if (::mkdir(path(name).c_str(), 0755) == 0) return true;
    problem = path(name) + ": cannot be made a folder (" + std::strerror(errno) + ")";
    return false;
}

void ResultFolder::remove(const std::string& name) const {
    std::error_code ec;
    fs::remove_all(path(name), ec); // remove_all does not follow links
}

bool ResultFolder::finish(std::string& problem) {
    std::error_code ec;
    std::string old;
    if (fs::exists(fs::symlink_status(dir_, ec)) && !fs::is_empty(dir_, ec)) {
        std::string stranger;
        if (!replace_ || !isLabResult(dir_, stranger)) {
            problem = dir_ + ": holds files now (" + listOf(dir_) +
                      "), which are left alone; the complete result is in " + part_ +
                      (replace_ ? "" : " (--resume " + dir_ + " --replace replaces a lab result there)");
            return false;
        }
        // The old result is moved aside, not deleted, so that it can be put back if the next
        // rename fails. The process number keeps the names used by runs going on at the same time
        // apart.
        old = dir_ + ".old-" + std::to_string(::getpid());
        fs::remove_all(old, ec);
        if (::rename(dir_.c_str(), old.c_str()) != 0) {
            problem = dir_ + ": the old result cannot be moved aside (" + std::strerror(errno) +
                      "); the new one is in " + part_;
            return false;
        }
    }
    if (::rename(part_.c_str(), dir_.c_str()) != 0) {
        problem = part_ + ": cannot be renamed " + dir_ + " (" + std::strerror(errno) + ")";
        // Puts the old result back, so a failed swap leaves the folder as it was and the new
        // result in the part folder.
        if (!old.empty()) ::rename(old.c_str(), dir_.c_str());
        return false;
    }
    // Deleted only once the new result is in place. An error here is ignored: the run has
    // succeeded even if the old folder stays behind.
    if (!old.empty()) fs::remove_all(old, ec);
    return true;
}

void ResultFolder::discard() {
    std::error_code ec;
    if (isRealFolder(part_)) fs::remove_all(part_, ec);
}

} // namespace game
