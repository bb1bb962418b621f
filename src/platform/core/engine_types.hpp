#pragma once
// Makes every engine component type known by name to scene files. Each area lists its own types.

namespace gw {

void registerEngineTypes();

void registerPhysicsTypes();
void registerUiTypes();
void registerAnimTypes();
void registerAudioTypes();
void registerInputTypes();
void registerScreenTypes();

} // namespace gw
