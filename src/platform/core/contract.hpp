#pragma once
// Contract violations: a programming or scene error found at run time. Debug builds stop at once;
// release builds throw ContractViolation, which the engine catches around every hook, logs once per
// message, and goes on with the next hook: a defined result instead of undefined behaviour.

#include <stdexcept>
#include <string>

namespace gw {

struct ContractViolation : std::logic_error {
    using std::logic_error::logic_error;
};

/// Reports a broken contract (see above). Never returns.
[[noreturn]] void contractFailed(const std::string& what);

} // namespace gw

#define GW_EXPECT(cond, what)                                                                                          \
    do {                                                                                                               \
        if (!(cond)) ::gw::contractFailed(std::string(what));                                                          \
    } while (0)
