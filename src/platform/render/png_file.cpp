#include "platform/render/png_file.hpp"

#include <stb_image_write.h>

namespace gw {

bool writePng(const std::string& path, int width, int height, const unsigned char* rgb, int pitch, std::string& error) {
    if (!rgb || width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 3, rgb, pitch)) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace gw
