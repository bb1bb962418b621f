#pragma once
// Text that many objects hold alike (the names and tags of a template's clones): one copy a
// thread, shared by every holder and gone with the last one. An object holds a pointer instead
// of a string of its own. Holders stay on the thread that made them, as engines and their
// objects do.

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

class SharedText {
public:
    explicit SharedText(std::string_view text = {});
    SharedText(const SharedText& other) noexcept : entry_(other.entry_) { ++entry_->holders; }
    SharedText& operator=(const SharedText& other) noexcept;
    ~SharedText();

    const std::string& str() const { return entry_->text; }
    /// Equal texts are the same shared copy.
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.entry_ == b.entry_; }

    struct Entry {
        std::string text;
        std::size_t holders = 0;
    };

private:
    Entry* entry_;
};

} // namespace gw
