#pragma once
// Persistent integers by key: an absent key reads 0.

#include <cstdint>
#include <map>
#include <string>

namespace gw {

class IntStore {
public:
    virtual ~IntStore() = default;
    /// The stored value, or 0 when the key is absent.
    virtual std::int32_t get(const std::string& key) const = 0;
    /// Stores a value; it survives the process (for the file store) once this returns.
    virtual void set(const std::string& key, std::int32_t value) = 0;
    /// Stores the larger of `value` and the stored one: a record (the best wave) that no writer,
    /// this process or another on the same store, can lower.
    virtual void setMax(const std::string& key, std::int32_t value) {
        if (value > get(key)) set(key, value);
    }
    /// True while every value set has reached the disk (always, for a store in memory).
    virtual bool allSaved() const { return true; }
    /// Why some value set has not reached the disk; empty when all have.
    virtual std::string unsavedReason() const { return {}; }
    /// Tries again, without waiting, to save what a busy or failed save left in memory (called
    /// once a frame; the store itself spaces its tries).
    virtual void retrySave() {}
    /// Saves the whole store again, merged with what another writer left in the file since (a
    /// browser tab whose copy of the folder was just refreshed from the browser's storage).
    virtual void saveAgain() {}
    /// Off the frame path (a run's end): tries to save what is left for up to `seconds`.
    virtual bool flush(double /*seconds*/) { return allSaved(); }
    /// Every value now (what a recording starts from).
    virtual std::map<std::string, std::int32_t> snapshot() const = 0;
};

/// Keeps values in memory only: tests and throw-away runs.
class MemoryIntStore final : public IntStore {
public:
    std::int32_t get(const std::string& key) const override;
    void set(const std::string& key, std::int32_t value) override;
    const std::map<std::string, std::int32_t>& values() const { return values_; }
    std::map<std::string, std::int32_t> snapshot() const override { return values_; }

private:
    std::map<std::string, std::int32_t> values_;
};

} // namespace gw
