#pragma once
// Reading and writing whole files safely: every file the game reads is opened without blocking
// (a FIFO named by mistake must not hang it), must be a regular file, and is read up to a size
// limit (a symlink to /dev/zero must not fill memory); every write and the close are checked,
// and a file is replaced through a temp file, so a failure leaves the old one.

#include <cstddef>
#include <string>

namespace gw {

/// How a read went: Absent when there is no file (callers may take that as "nothing yet").
enum class ReadResult { Ok, Absent, Failed };

/// Reads the regular file at `path` (at most `maxBytes`) into `out`. On failure `problem` says
/// what is wrong, without the path ("not a regular file (a FIFO)", "larger than 16 MiB", ...).
ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& problem);

/// Writes all of `size` bytes to `fd`, retrying short writes; false with errno set.
bool writeAll(int fd, const char* data, std::size_t size);

/// Writes `text` to `path` (created or truncated); false with "<path>: cannot be written (...)"
/// in `problem` when a write or the close fails (a full disk).
bool writeWholeFile(const std::string& path, const std::string& text, std::string& problem);

/// Replaces the file at `path` with `text` through a new temp file beside it (created with
/// O_EXCL | O_NOFOLLOW, so nothing planted at its name is written through) and a rename. False,
/// with "<path>: cannot be written (...)" in `problem`, when any step fails; the old file stays.
/// A file that was there keeps its permission bits (a read-only one stays read-only).
bool replaceFile(const std::string& path, const std::string& text, std::string& problem);

/// An output the user named: a device or a FIFO (/dev/stdout) is written through, anything else
/// is replaced as replaceFile does, so a failed write leaves no partial file.
bool writeOutputFile(const std::string& path, const std::string& text, std::string& problem);

/// "<n> MiB" or "<n> KiB", for messages about size limits.
std::string sizeText(std::size_t bytes);

} // namespace gw
