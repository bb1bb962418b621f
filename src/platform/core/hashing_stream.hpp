#pragma once
// An output stream that keeps only the FNV-1a hash of what is written to it: a trace's hash
// without holding the trace.

#include "platform/core/fnv_hash.hpp"

#include <ostream>
#include <streambuf>

namespace gw {

class HashingStream final : public std::ostream {
public:
    HashingStream() : std::ostream(&buffer_) {}
    std::uint64_t hash() const { return buffer_.hash; }
    std::uint64_t bytes() const { return buffer_.bytes; }

private:
    struct Buffer final : std::streambuf {
        std::uint64_t hash = kFnvOffsetBasis;
        std::uint64_t bytes = 0;
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            const char ch = traits_type::to_char_type(c);
            hash = fnv1a64(std::string_view(&ch, 1), hash);
            ++bytes;
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            hash = fnv1a64(std::string_view(s, static_cast<std::size_t>(n)), hash);
            bytes += static_cast<std::uint64_t>(n);
            return n;
        }
    };
    Buffer buffer_;
};

} // namespace gw
