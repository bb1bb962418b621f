#include "platform/core/shared_text.hpp"

#include <deque>
#include <mutex>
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

/// Every key's text, process-wide: keys are made once, mostly before main, and never go.
struct KeyTexts {
    std::mutex lock;
    std::deque<std::string> texts; // a deque: the strings stay where they are as it grows
    std::unordered_map<std::string_view, std::uint32_t> ids;
};

KeyTexts& keyTexts() {
    static KeyTexts k;
    return k;
}

} // namespace

SharedText::SharedText(std::string_view text) : entry_(hold(text)) {}

SharedText::SharedText(const TextKey& key) : entry_(key.entry()) { ++entry_->holders; }

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    ++other.entry_->holders; // first, so assigning a text to itself keeps it
    release(entry_);
    entry_ = other.entry_;
    return *this;
}

SharedText::~SharedText() { release(entry_); }

TextKey::TextKey(std::string_view text) {
    KeyTexts& k = keyTexts();
    const std::lock_guard guard(k.lock);
    if (auto found = k.ids.find(text); found != k.ids.end()) {
        id_ = found->second; // the same text named twice is one key
        return;
    }
    id_ = static_cast<std::uint32_t>(k.texts.size());
    k.ids.emplace(k.texts.emplace_back(text), id_);
}

const std::string& TextKey::text() const {
    KeyTexts& k = keyTexts();
    const std::lock_guard guard(k.lock);
    return k.texts[id_];
}

SharedText::Entry* TextKey::hold() const {
    // The held copy counts as a holder, so the thread's copy of a key's text stays while the
    // thread runs (its pool frees it with the rest).
    SharedText::Entry* entry = gw::hold(text());
    if (held_.size() <= id_) held_.resize(id_ + 1, nullptr);
    held_[id_] = entry;
    return entry;
}

} // namespace gw
