#pragma once
// Submissions waiting for the board: board-queue.json in the data folder, {"queue": 1, "runs":
// [{"name", "wave", "recordingBase64"}, ...]}. A run goes in before it is sent and comes out
// only once the board answered for it (ranked, or refused, or already there), so a process killed
// between sending and hearing back sends it again at its next start, and the board's refusal of a
// run it has counts as sent. Each change replaces the file whole (temp file and rename).
// A damaged file is moved aside to board-queue.json.damaged-<N> with a message naming both; the
// queue starts empty and the runs in it stay readable there.

#include <functional>
#include <string>
#include <vector>

namespace gw {

struct QueuedRun {
    std::string name;
    int wave = 0;
    std::string recording;
};

class BoardQueue {
public:
    using Reporter = std::function<void(const std::string& message)>;
    /// Reads `folder`/board-queue.json (absent: empty). Problems go to `report`.
    BoardQueue(std::string folder, Reporter report);

    const std::vector<QueuedRun>& runs() const { return runs_; }
    /// Adds a run (the same recording twice is kept once); false, reported and not added, when the
    /// file cannot be written.
    bool add(const QueuedRun& run);
    /// Takes out the run with these recording bytes; false, reported, when the file cannot be written.
    bool remove(const std::string& recording);
    const std::string& path() const { return path_; }

private:
    void load();
    bool save();

    std::string folder_, path_;
    Reporter report_;
    std::vector<QueuedRun> runs_;
};

} // namespace gw
