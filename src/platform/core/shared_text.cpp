#include "platform/core/shared_text.hpp"

#include <unordered_map>

namespace gw {
namespace {

/// The thread's shared texts, found by their text (the keys view the entries' own strings).
struct Pool {
    std::unordered_map<std::string_view, SharedText::Entry*> entries;
    ~Pool() {
        for (auto& [text, entry] : entries) delete entry;
    }
};

Pool& pool() {
    thread_local Pool p;
    return p;
}

SharedText::Entry* hold(std::string_view text) {
    Pool& p = pool();
    auto found = p.entries.find(text);
    if (found == p.entries.end()) {
        auto* entry = new SharedText::Entry{std::string(text), 0};
        found = p.entries.emplace(entry->text, entry).first;
    }
    ++found->second->holders;
    return found->second;
}

void release(SharedText::Entry* entry) {
    if (--entry->holders > 0) return;
    pool().entries.erase(entry->text);
    delete entry;
}

} // namespace

SharedText::SharedText(std::string_view text) : entry_(hold(text)) {}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    ++other.entry_->holders; // first, so assigning a text to itself keeps it
    release(entry_);
    entry_ = other.entry_;
    return *this;
}

SharedText::~SharedText() { release(entry_); }

} // namespace gw
