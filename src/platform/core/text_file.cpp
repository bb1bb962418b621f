#include "platform/core/text_file.hpp"

#include <fstream>

namespace gw {

namespace {
// Far above any scene or script; a bound so that a device named by mistake (/dev/zero, /dev/urandom)
// is refused instead of read until memory runs out.
constexpr std::size_t kMaxTextFileBytes = 16u << 20;
} // namespace

bool readTextFile(const std::string& path, std::string& text, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    std::string buffer;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        buffer.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (buffer.size() > kMaxTextFileBytes) {
            errors.push_back(path + ": larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MiB, not a text file of the game");
            return false;
        }
    }
    if (in.bad()) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    text = std::move(buffer);
    return true;
}

} // namespace gw
