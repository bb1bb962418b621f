#include "platform/render/png_file.hpp"

#include "platform/core/file_io.hpp"

#include <stb_image_write.h>

namespace gw {

namespace {
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
} // namespace

bool writePng(const std::string& path, int width, int height, const unsigned char* rgb, int pitch, std::string& error) {
    // Encoded in memory, then written with every write and the close checked: stb's own file
    // writer reports success on a full disk.
    std::string png;
    if (!rgb || width <= 0 || height <= 0 || !stbi_write_png_to_func(append, &png, width, height, 3, rgb, pitch)) {
        error = path + ": cannot be written (the picture could not be encoded)";
        return false;
    }
    return writeOutputFile(path, png, error); // a failed write leaves no partial picture
}

} // namespace gw
