#include "platform/time/scheduler.hpp"

#include <algorithm>

namespace gw {

void Scheduler::schedule(Component& target, const MethodInfo& method, double due, float period) {
    push(Entry{due, seq_++, target.handle(), &method, period, 0, 0});
}

void Scheduler::push(const Entry& e) {
    if (heap_.size() >= compactAt_) dropDead();
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::dropDead() {
    heap_.erase(
        std::remove_if(heap_.begin(), heap_.end(), [](const Entry& e) { return !EngineObject::lookup(e.target); }),
        heap_.end());
    // (due, seq) orders entries totally, so rebuilding the heap keeps the order calls run in.
    std::make_heap(heap_.begin(), heap_.end(), later);
    // Twice what is left: the scan costs O(1) per push, amortised.
    compactAt_ = std::max(kMinCompact, heap_.size() * 2);
}

void Scheduler::giveBackRoom() {
    std::vector<Entry> kept;
    kept.reserve(std::max(kRoom, heap_.size() * 2));
    kept.assign(heap_.begin(), heap_.end()); // the same sequence: still a heap, in the same order
    heap_.swap(kept);
}

Scheduler::Entry Scheduler::pop() {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = heap_.back();
    heap_.pop_back();
    return e;
}

} // namespace gw

namespace gw {

std::vector<Scheduler::PendingCall> Scheduler::pendingCalls() const {
    std::vector<Entry> live;
    for (const Entry& e : heap_)
        if (EngineObject::lookup(e.target)) live.push_back(e);
    std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) { return later(b, a); });
    std::vector<PendingCall> out;
    for (const Entry& e : live) out.push_back(PendingCall{e.target, e.method, e.due, e.period});
    return out;
}

} // namespace gw
