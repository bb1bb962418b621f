/*
 * Writes one result file piece by piece and keeps a running hash of what was written. create or
 * reopen has to succeed first; append then writes and hashes each batch, and close ends the file.
 * A failed write is remembered, so later calls of append and close report it too.
 */
#include "lab/row_file.hpp"

#include "platform/core/file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game {

RowFile::~RowFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RowFile::create(const std::string& path, std::string& problem) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) return true;
    problem = path + ": cannot be created (" + std::strerror(errno) + ")";
    return false;
}

bool RowFile::reopen(const std::string& path, const std::string& kept, std::string& problem) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd_, off_t(kept.size())) != 0 ||
        ::lseek(fd_, 0, SEEK_END) < 0) {
        problem = path + ": cannot be continued (" + std::strerror(errno) + ")";
        return false;
    }
    // Bytes past the kept ones, such as a half-written row, were cut off above; hashing the kept
    // ones makes the digest cover the whole file.
    hash_.add(kept);
    return true;
}

bool RowFile::append(std::string& text) {
    if (text.empty()) return !failed_;
    if (fd_ < 0 || !gw::writeAll(fd_, text.data(), text.size())) failed_ = true;
    else hash_.add(text);
    text.clear();
    return !failed_;
}

bool RowFile::close() {
    if (fd_ < 0) return !failed_;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed && !failed_;
}

} // namespace game
