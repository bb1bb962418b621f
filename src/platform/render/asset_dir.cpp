#include "platform/render/asset_dir.hpp"

#include <cstdlib>
#include <sys/stat.h>

namespace gw {

std::string defaultAssetDir(const std::string& executablePath) {
    if (const char* env = std::getenv("GRAVEWATCH_ASSETS"); env && *env) return env;
    const auto slash = executablePath.rfind('/');
    if (slash != std::string::npos) {
        const std::string dir = executablePath.substr(0, slash);
        for (const std::string& candidate : {dir + "/assets", dir + "/../assets"}) {
            struct stat st {};
            if (::stat((candidate + "/sprites").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return candidate;
        }
    }
    return std::string(GW_SOURCE_DIR) + "/assets";
}

bool isAssetName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string assetReport(const std::string& what, const std::vector<AssetError>& errors) {
    std::string text = what + ":";
    for (const auto& e : errors) text += "\n  " + e.text();
    return text;
}

} // namespace gw
