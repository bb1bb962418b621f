/*
 * Reads whole files into memory under a size cap, and writes them either in place or through a
 * temp file that is renamed over the target. Failures come back as a result plus a message in
 * `problem`, so callers need not build text from errno. Both write paths share writeAll for the
 * bytes; writeOutputFile picks between them by what already exists at the path. Since close and
 * unlink can overwrite errno, the code saves or sets it around those calls.
 */
#include "platform/core/file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {

namespace {

#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0 // where the platform has no symlinks to refuse
#endif

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

} // namespace

// Uses a larger unit only when it divides evenly, so the text is exact: 16777216 gives "16 MiB",
// 1049600 gives "1025 KiB" and 1536 stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// `out` is assigned only on success, so a failed read leaves the caller's text as it was. errno is
// also set on each failure.
ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& problem) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        problem = std::string("cannot be read (") + std::strerror(err) + ")";
        errno = err;
        return err == ENOENT || err == ENOTDIR ? ReadResult::Absent : ReadResult::Failed;
    }
    struct stat st {};
    // Checked on the open descriptor, not the path, so the file examined is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = std::string("cannot be read: ") + kindOf(st.st_mode) + ", not a regular file";
        ::close(fd);
        errno = EINVAL;
        return ReadResult::Failed;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem = "larger than " + sizeText(maxBytes) + ", too large for a file of the game";
        ::close(fd);
        errno = EFBIG;
        return ReadResult::Failed;
    }
    std::string buffer;
    // The size is only a hint for the allocation; the loop reads until end of file, whatever fstat
    // reported.
    buffer.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            // The file may grow while it is read.
            if (buffer.size() > maxBytes) {
                problem = "larger than " + sizeText(maxBytes) + ", too large for a file of the game";
                ::close(fd);
                errno = EFBIG;
                return ReadResult::Failed;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int err = errno;
            problem = std::string("cannot be read (") + std::strerror(err) + ")";
            ::close(fd);
            errno = err;
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    out = std::move(buffer);
    return ReadResult::Ok;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A write may take fewer bytes than asked: with 10 bytes and a first write of 4, the next
        // starts at offset 4 and asks for 6.
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeWholeFile(const std::string& path, const std::string& text, std::string& problem) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = writeAll(fd, text.data(), text.size());
    // Saved before close, which may change errno; the message below takes this value if the write
    // failed and close's own otherwise.
    const int writeErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        problem = path + ": cannot be written (" + std::strerror(written ? errno : writeErr) + ")";
        return false;
    }
    return true;
}

namespace {
// The rename itself reaches the disk once the folder is synced; a failure here loses nothing.
void syncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // The folder to sync: "a/b.json" gives "a", "/b.json" gives "/" and a bare "b.json" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool replaceFile(const std::string& path, const std::string& text, std::string& problem) {
    // In the same folder as the target, because rename cannot cross file systems; the process id
    // keeps two processes from sharing a temp file.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    auto fail = [&](const char* step, int err) {
        problem = path + ": cannot be written (" + step + ": " + std::strerror(err) + ")";
        return false;
    };
    // A temp file left by an earlier run of this process id is ours to replace; a symlink is not.
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(("creating " + temp).c_str(), errno);
    struct stat old {};
    // Done before any content is written. A mode of 0444 does not block the writes below, since
    // access was checked when the descriptor was opened.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 07777) != 0644 &&
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("keeping its mode", err);
    }
    bool written = writeAll(fd, text.data(), text.size());
    // On disk before the rename: a crash leaves the old file or the new one, never an empty one.
    if (written && ::fsync(fd) != 0 && errno != EINVAL) written = false;
    const int writeErr = errno;
    // close() can report a delayed write error (network file systems, a full disk).
    const bool closed = ::close(fd) == 0;
    const int closeErr = errno;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return fail(written ? "close" : "write", written ? closeErr : writeErr);
    }
    // Rename swaps the name in one step, so a reader opening the path gets the complete old text
    // or the complete new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("rename", err);
    }
    syncFolderOf(path);
    return true;
}

bool writeOutputFile(const std::string& path, const std::string& text, std::string& problem) {
    struct stat st {};
    // stat follows symlinks, so a link to a device counts as the device. Renaming over one would
    // put a regular file in its place.
    if (::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
        return writeWholeFile(path, text, problem);
    return replaceFile(path, text, problem);
}

} // namespace gw
