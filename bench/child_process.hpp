#pragma once
// Measurements that need a fresh process of their own (peak and resident sizes): this benchmark
// binary runs itself again with a flag and reads what the child prints.

#include <string>
#include <vector>

namespace gwbench {

/// Runs this binary with `args` and collects its standard output; false when it could not be
/// started or did not exit with status 0.
bool runSelf(const std::vector<std::string>& args, std::string& output);

/// This process's resident size now (VmRSS) or at its peak (VmHWM), in KiB; -1 if unknown.
long residentKb();
long peakResidentKb();

} // namespace gwbench
