#pragma once
// Engine-internal: PNG files through stb_image_write: screenshots of the offscreen frame and of the window.

#include <string>

namespace gw {

/// Writes width x height RGB pixels (3 bytes each, rows `pitch` bytes apart) as a PNG; false
/// with `error` naming the file when it cannot be written.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgb, int pitch, std::string& error);

} // namespace gw
