#include "platform/core/text_file.hpp"

#include "platform/core/file_io.hpp"

namespace gw {

namespace {
// Far above any scene, script or replay; a bound so that a device named by mistake (/dev/zero,
// /dev/urandom) is refused instead of read until memory runs out.
constexpr std::size_t kMaxTextFileBytes = 16u << 20;
} // namespace

bool readTextFile(const std::string& path, std::string& text, std::vector<std::string>& errors) {
    std::string problem;
    if (readRegularFile(path, kMaxTextFileBytes, text, problem) != ReadResult::Ok) {
        errors.push_back(path + ": " + problem);
        return false;
    }
    return true;
}

} // namespace gw
