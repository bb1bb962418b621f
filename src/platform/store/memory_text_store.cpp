/*
 * Keeps text in a map where empty means absent: get returns it for unknown keys, set erases on it.
 */
#include "platform/store/text_store.hpp"

namespace gw {

std::string MemoryTextStore::get(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

void MemoryTextStore::set(const std::string& key, const std::string& value) {
    if (value.empty()) values_.erase(key);
    else values_[key] = value.substr(0, kMaxValueBytes);
}

} // namespace gw
