#pragma once
// The commit this binary was built from (`git describe --always --dirty`, "unknown" outside a
// checkout), written at build time by cmake/write_version.cmake.

namespace game {
const char* labBuildVersion();
}
