/*
 * Looks up the asset folder through findDataDir, checks the asset names that scenes give, and
 * joins one asset's read errors into a single text.
 */
#include "platform/render/asset_dir.hpp"

#include "platform/core/data_dir.hpp"

namespace gw {

std::string defaultAssetDir(const std::string& executable) {
    return findDataDir(executablePath(executable), "assets", "GRAVEWATCH_ASSETS", "sprites");
}

bool isAssetName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string assetReport(const std::string& what, const std::vector<AssetError>& errors) {
    std::string text = what + ":";
    // With no errors, only `what` and its colon remain.
    for (const auto& e : errors) text += "\n  " + e.text();
    return text;
}

} // namespace gw
