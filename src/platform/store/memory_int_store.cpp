/*
 * Reads and overwrites integers held in a sorted map.
 */
#include "platform/store/int_store.hpp"

namespace gw {

std::int32_t MemoryIntStore::get(const std::string& key) const {
    // Unlike operator[], find() adds no entry for an absent key.
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryIntStore::set(const std::string& key, std::int32_t value) { values_[key] = value; }

} // namespace gw
