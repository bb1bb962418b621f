#pragma once
// SHA-256 of bytes, as lowercase hex: a lab result names the exact scene files, scripts and rows
// it holds, and anyone can check them with sha256sum.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes);
    /// The digest as 64 hex digits; the object is used up.
    std::string hex();
    static std::string of(std::string_view bytes);

private:
    void block(const unsigned char* p);

    std::uint32_t h_[8];
    unsigned char buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace game
