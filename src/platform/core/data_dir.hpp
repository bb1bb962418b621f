#pragma once
// Where the game finds its data folders (scenes/, assets/) at run time: named by an environment
// variable, else beside the executable as built (build/gravewatch next to the checkout's folders)
// or as installed (bin/gravewatch with share/gravewatch/). No build path is compiled in, so the
// binary runs from wherever it is copied with its data.

#include <string>
#include <vector>

namespace gw {

/// $envVar if set; else the first of <exe dir>/<name>, <exe dir>/../<name> and
/// <exe dir>/../share/gravewatch/<name> that holds `probe` (a file or folder inside it); else
/// <exe dir>/<name>, so that the error a caller reports names a place that was looked at.
std::string findDataDir(const std::string& executablePath, const char* name, const char* envVar, const char* probe);

/// The folders findDataDir looks in for `name`, in its order (the variable aside).
std::vector<std::string> dataDirCandidates(const std::string& executablePath, const char* name);

/// What to tell a user when `dir` (what findDataDir gave) holds no `probe`: "" when it does; else
/// where it looked (the variable's folder, or each candidate) and how to name the folder
/// (`option` or $envVar).
std::string missingDataMessage(const std::string& executablePath, const std::string& dir, const char* name,
                               const char* envVar, const char* probe, const char* option);

/// The running executable's path: /proc/self/exe where there is one, else `argv0` as given.
std::string executablePath(const std::string& argv0);

} // namespace gw
