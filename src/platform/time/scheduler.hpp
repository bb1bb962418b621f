#pragma once
// Scheduled calls by method name on scaled game time: once, or repeating with a first delay and a
// period. Several calls of one name may be pending. Due calls run in due order; ties run in
// scheduling order. Calls whose component is gone never run. A binary heap, so scheduling and
// running cost log(n) and nothing is rebuilt per frame. Calls of destroyed components are
// dropped when they come due, or sooner when the heap doubles: a game that destroys many
// components with far-off calls (or destroys them while time is frozen) keeps a heap the size
// of its live calls.

#include "platform/core/component.hpp"
#include "platform/core/component_type.hpp"
#include "platform/core/handle.hpp"

#include <cstdint>
#include <vector>

namespace gw {

class Scheduler {
public:
    /// Queues `method` on `target` at game time `due`; repeats every `period` when period > 0.
    void schedule(Component& target, const MethodInfo& method, double due, float period);

    /// Runs every call due at or before `now`, including repeats that fall due again before `now`
    /// (each repeating call at most kMaxRunsPerPass times; the rest of its catch-up waits for the
    /// next pass) and calls scheduled (by the calls run) for a time at or before `now`.
    template <class Invoke>
    void runDue(double now, Invoke&& invoke);

    /// Pending calls (including those of destroyed components not yet dropped).
    std::size_t pending() const { return heap_.size(); }

    /// A pending call of a live component, as state dumps show it.
    struct PendingCall {
        Handle target;
        const MethodInfo* method;
        double due;
        float period; ///< 0: once
    };
    /// The pending calls of live components in the order they will run.
    std::vector<PendingCall> pendingCalls() const;
    void clear() {
        heap_.clear();
        deferred_.clear();
        compactAt_ = kMinCompact;
    }

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        Handle target;
        const MethodInfo* method;
        float period;
        std::uint64_t pass = 0; // the pass in which `runs` was counted
        std::uint32_t runs = 0; // times this repeating call ran in that pass
    };
    static bool later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    void push(const Entry& e);
    Entry pop();

    void dropDead();
    /// A crowd's one-off calls (each clone's start delay), once run, give their room back:
    /// the heap keeps twice what is pending, and never less than kRoom.
    void giveBackRoom();

    static constexpr std::size_t kMinCompact = 64;
    // More than a game keeps pending, so a steady game never shrinks and regrows it.
    static constexpr std::size_t kRoom = 256;
    // Catch-up of a repeating call in one pass: a 0.1 s frame (the frame-time cap) over a 0.02 s
    // period (the shortest a scene may set) is 5, so normal timers never reach it.
    static constexpr std::uint32_t kMaxRunsPerPass = 8;
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_; // repeats past their catch-up, back in the heap after the pass
    std::uint64_t seq_ = 0;
    std::uint64_t pass_ = 0;
    std::size_t compactAt_ = kMinCompact; // heap size that triggers the next dropDead
};

template <class Invoke>
void Scheduler::runDue(double now, Invoke&& invoke) {
    ++pass_;
    // A repeating call with a zero or tiny period could keep itself due forever: it catches up at
    // most kMaxRunsPerPass times a pass and the rest waits for the next frame. The budget, fixed
    // at the start of the pass, bounds once-calls that schedule more once-calls at `now`.
    std::size_t budget = heap_.size() * 2 + 16;
    while (!heap_.empty() && heap_.front().due <= now && budget-- > 0) {
        Entry e = pop();
        auto* target = static_cast<Component*>(EngineObject::lookup(e.target));
        if (!target) continue;
        if (e.period > 0) {
            const std::uint32_t runs = e.pass == pass_ ? e.runs + 1 : 1;
            if (runs > kMaxRunsPerPass) {
                deferred_.push_back(e);
                continue;
            }
            Entry next = e;
            next.due = e.due + e.period;
            next.seq = seq_++;
            next.pass = pass_;
            next.runs = runs;
            push(next);
        }
        invoke(*target, *e.method);
    }
    // Their (due, seq) is unchanged, so they run first, in order, on the next pass.
    for (const Entry& e : deferred_) push(e);
    deferred_.clear();
    if (heap_.capacity() > kRoom && heap_.size() < heap_.capacity() / 4) giveBackRoom();
}

} // namespace gw
