#pragma once
// Makes every game component type known by name to scene files, and adds the game's scene
// contract checks. Each game folder lists its own types.

namespace game {

void registerGameTypes();

void registerFlowTypes();
void registerWavesTypes();
void registerEnemiesTypes();
void registerHeroTypes();
void registerScreenFitTypes();
void registerFeedbackTypes();

} // namespace game
