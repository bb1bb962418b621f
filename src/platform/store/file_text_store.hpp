#pragma once
// The text store on disk: settings.json in the data folder, a JSON object of strings, replaced
// whole through a temp file on each change. A damaged file is moved aside to
// settings.json.damaged-<N> and reported with both names; the store then starts empty. A failed
// write is reported once and the value stays in memory for this launch.

#include "platform/store/text_store.hpp"

#include <functional>

namespace gw {

class FileTextStore final : public TextStore {
public:
    using Reporter = std::function<void(const std::string& message)>;
    FileTextStore(std::string folder, Reporter report);

    std::string get(const std::string& key) const override { return memory_.get(key); }
    void set(const std::string& key, const std::string& value) override;
    const std::string& path() const { return path_; }

private:
    void load();

    std::string folder_, path_;
    Reporter report_;
    MemoryTextStore memory_;
    std::map<std::string, std::string> values_; // what the file holds
    bool failureReported_ = false;
};

} // namespace gw
