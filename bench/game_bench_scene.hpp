#pragma once
// The game scene as the benchmarks use it: the real scenes/game.json once it carries the enemy
// templates, the fixture game scene until then; an engine with a fixed seed; N enemies cloned
// from the real templates in rows at different speeds, so they overtake one another and trigger
// contacts begin and end all the time, and wrapped back to the right before they walk too far.

#include "platform/core/engine.hpp"

#include <string>
#include <vector>

namespace gwbench {

/// The game scene file the benchmarks run: scenes/game.json when it has enemy templates, else
/// the fixture tests/fixtures/waves/game_scene.json.
const std::string& gameScenePath();

class GameBenchScene {
public:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr float kWrapBelow = -60, kWrapBy = 240;
    static constexpr int kSettleFrames = 150; // past every start delay (at most 2 s)

    /// Loads the game scene; without `waves` the wave director is removed, so only the enemies
    /// placed by spawn() walk.
    /// `sets` are scene values for this load, as the command line's --set gives them.
    explicit GameBenchScene(bool waves, std::uint64_t seed = 11, const std::vector<std::string>& sets = {});
    ~GameBenchScene();

    /// Clones `n` enemies of the scene's enemy templates (in turn) in rows, index `first` on.
    void spawn(int n, int first = 0);
    /// Runs frames until the enemies spawned so far walk (their start delay is over).
    void settle();
    /// One frame of the game.
    void frame() { engine.runFrame(kFrame); }
    /// Moves enemies that walked past the left bound back to the right (outside the timed part).
    void wrap();
    /// Destroys every enemy spawned so far (at the end of the next frame).
    void destroyAll();

    std::size_t enemyCount() const { return enemies.size(); }
    /// Enemy `i`, or null once the game destroyed it (below the world's lower bound, at the stone).
    gw::SceneObject* liveEnemy(std::size_t i) const;

    gw::Engine engine;
    std::vector<gw::Handle> enemies;
    std::vector<const gw::SceneObject*> templates;

    static float startX(int i) { return static_cast<float>(i % 100) * 1.5f; }
    static float startY(int i) { return static_cast<float>(i / 100) * 2.5f; }
    static float speedOf(int i) { return 1.0f + static_cast<float>(i % 7) * 0.3f; }
};

} // namespace gwbench
