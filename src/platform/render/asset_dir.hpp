#pragma once
// Where the windowed build finds its art and sound text files (assets/sprites, assets/sounds).

#include "platform/assets/asset_error.hpp"

#include <string>
#include <vector>

namespace gw {

/// $GRAVEWATCH_ASSETS, else assets/ beside the executable as built or installed (findDataDir).
std::string defaultAssetDir(const std::string& executablePath);

/// A name a scene may give for an asset: not empty, no folder separators, no "..", so a scene
/// file never reaches outside the asset folder.
bool isAssetName(const std::string& name);

/// One report for an asset that could not be read: `what` and then every "file:line: problem".
std::string assetReport(const std::string& what, const std::vector<AssetError>& errors);

} // namespace gw
