/*
 * Ends a broken contract by aborting, or by throwing under NDEBUG or when GW_CONTRACT_THROWS is
 * set.
 */
#include "platform/core/contract.hpp"

#include <cstdio>
#include <cstdlib>

namespace gw {

void contractFailed(const std::string& what) {
#ifndef NDEBUG
    if (!std::getenv("GW_CONTRACT_THROWS")) {
        std::fprintf(stderr, "contract violated: %s\n", what.c_str());
        std::abort();
    }
#endif
    throw ContractViolation(what);
}

} // namespace gw
