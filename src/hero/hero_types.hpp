#pragma once
// The heroes' scene-contract checks, apart from type registration so that tests that clear the
// loader's checks can put them back.

namespace gw {

/// Adds the heroes' checks to the scene loader (registerHeroTypes does this once per process).
void addHeroContractChecks();

} // namespace gw
