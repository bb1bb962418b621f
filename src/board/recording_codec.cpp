/*
 * Packs text into a zlib stream in one call and unpacks it in 64 KiB steps, so that the size limit
 * acts before a small input can grow large in memory.
 */
#include "board/recording_codec.hpp"

#include <zlib.h>

#include <stdexcept>

namespace board {

std::string RecordingCodec::pack(const std::string& text) {
    // Going in, size is the buffer's capacity; coming out, it is the packed length, hence the
    // resize below.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    // Level 1: nearly all of the gain for a fifth of the time of the default level.
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 1) != Z_OK)
        throw std::runtime_error("a recording could not be packed");
    packed.resize(size);
    return packed;
}

std::optional<std::string> RecordingCodec::unpack(const std::string& packed, std::size_t maxBytes) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    char chunk[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        text.append(chunk, sizeof chunk - z.avail_out);
        // Checked after each chunk, so text passes maxBytes by at most one chunk. Overwriting rc
        // refuses even a stream that has just ended.
        if (text.size() > maxBytes) rc = Z_DATA_ERROR;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) rc = Z_DATA_ERROR; // cut short
    }
    inflateEnd(&z);
    // Only Z_STREAM_END means the whole stream was read and its checksum matched.
    if (rc != Z_STREAM_END) return std::nullopt;
    return text;
}

} // namespace board
