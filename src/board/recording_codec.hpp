#pragma once
// Recordings are kept packed (zlib): a bot's 10-minute game is about 1.3 MB of JSON lines and
// packs to a sixth of that, so the database grows by a sixth as fast.

#include <optional>
#include <string>

namespace board {

class RecordingCodec {
public:
    static std::string pack(const std::string& text);
    /// The text again; nothing when `packed` is damaged or would unpack to more than `maxBytes`.
    static std::optional<std::string> unpack(const std::string& packed, std::size_t maxBytes);
};

} // namespace board
