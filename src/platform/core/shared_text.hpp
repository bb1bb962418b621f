#pragma once
// Text that many objects hold alike (the names and tags of a template's clones): one copy a
// thread, shared by every holder and gone with the last one. An object holds a pointer instead
// of a string of its own. Holders stay on the thread that made them, as engines and their
// objects do.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class TextKey;

class SharedText {
public:
    explicit SharedText(std::string_view text = {});
    /// The thread's copy of a key's text.
    explicit SharedText(const TextKey& key);
    SharedText(const SharedText& other) noexcept : entry_(other.entry_) { ++entry_->holders; }
    SharedText& operator=(const SharedText& other) noexcept;
    ~SharedText();

    const std::string& str() const { return entry_->text; }
    /// Equal texts are the same shared copy.
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.entry_ == b.entry_; }
    /// Whether this is the key's text: one pointer compare.
    bool is(const TextKey& key) const;

    struct Entry {
        std::string text;
        std::size_t holders = 0;
    };

private:
    Entry* entry_;
};

/// A text the code asks for by name (a tag it compares with, an object it finds), made once
/// (a constant at namespace scope): comparing it with a SharedText compares no characters.
class TextKey {
public:
    explicit TextKey(std::string_view text);
    /// The text as made.
    const std::string& text() const;
    /// The thread's shared copy of the text, made at the key's first use on the thread and kept
    /// while the thread runs.
    SharedText::Entry* entry() const {
        if (id_ < held_.size() && held_[id_]) return held_[id_];
        return hold();
    }

private:
    SharedText::Entry* hold() const;
    std::uint32_t id_;
    static inline thread_local std::vector<SharedText::Entry*> held_;
};

inline bool SharedText::is(const TextKey& key) const { return entry_ == key.entry(); }

} // namespace gw
