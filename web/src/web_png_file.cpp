// The page's writePng: a page takes no screenshots (no option asks for one there), so the PNG
// encoder stays out of its wasm. The native game and the node builds keep the real one.
#include "platform/render/png_file.hpp"

namespace gw {

bool writePng(const std::string& path, int, int, const unsigned char*, int, std::string& error) {
    error = path + ": screenshots are taken by the native game (gravewatch shot), not in a browser";
    return false;
}

} // namespace gw
