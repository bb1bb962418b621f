#pragma once
// The enemies' scene-contract checks, apart from type registration so that tests that clear the
// loader's checks can put them back.

namespace gw {

/// Adds the enemies' checks to the scene loader (registerEnemiesTypes does this once per process).
void addEnemiesContractChecks();

} // namespace gw
