#pragma once
// SHA-256 of a byte string, as lowercase hex: the key that tells one recorded run from another
// and names the scene set a server plays.

#include <string>
#include <string_view>

namespace board {

class Sha256 {
public:
    static std::string hex(std::string_view bytes);
};

} // namespace board
