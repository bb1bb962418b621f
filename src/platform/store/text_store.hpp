#pragma once
// The player's own words kept across launches (the name on the board, the board's address): text
// by key, an absent key reading "". Apart from the int store, so that no game's recording or
// replay ever depends on them.

#include <map>
#include <string>

namespace gw {

class TextStore {
public:
    /// A value longer than this is cut (a name or an address, not a document).
    static constexpr std::size_t kMaxValueBytes = 1024;
    virtual ~TextStore() = default;
    virtual std::string get(const std::string& key) const = 0;
    /// Stores `value` ("" removes the key); kept once this returns, or reported by the store.
    virtual void set(const std::string& key, const std::string& value) = 0;
};

/// In memory only: headless runs and tests.
class MemoryTextStore final : public TextStore {
public:
    std::string get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;

private:
    std::map<std::string, std::string> values_;
};

} // namespace gw
