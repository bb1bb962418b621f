#include "platform/core/text_file.hpp"

#include <fstream>
#include <sstream>

namespace gw {

bool readTextFile(const std::string& path, std::string& text, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    text = buffer.str();
    return true;
}

} // namespace gw
