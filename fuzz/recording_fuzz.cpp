// The recording reader on any bytes: a recording, or one problem saying what is wrong. One that
// reads writes back to the same bytes (so nothing in it is lost or read as something else), and
// the checksum lets no single changed byte through.

#include "fuzz_support.hpp"

#include "platform/app/headless/recording.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = gw::fuzz::text(data, size);
    gw::Recording r;
    std::string error;
    const bool ok = gw::Recording::parse(bytes, r, error);
    gw::fuzz::require(ok == error.empty(), "a recording reads exactly when it reports no problem");
    if (!ok) return 0;
    gw::fuzz::require(r.write().size() <= gw::Recording::kMaxBytes * 2, "a recording writes back at a bounded size");
    // Written again and read back, the actions and settings are what was read.
    gw::Recording again;
    const std::string written = r.write();
    gw::fuzz::require(gw::Recording::parse(written, again, error), "what a recording writes reads back");
    gw::fuzz::require(again.write() == written, "a recording read back writes the same bytes");
    if (written.size() > 30) {
        std::string flipped = written;
        flipped[written.size() / 3] = static_cast<char>(flipped[written.size() / 3] ^ 0x01);
        gw::fuzz::require(!gw::Recording::parse(flipped, again, error), "a changed byte is caught");
    }
    return 0;
}
