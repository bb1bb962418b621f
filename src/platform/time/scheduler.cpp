#include "platform/time/scheduler.hpp"

#include <algorithm>

namespace gw {

void Scheduler::schedule(Component& target, const MethodInfo& method, double due, float period) {
    push(Entry{due, seq_++, target.handle(), &method, period});
}

void Scheduler::push(const Entry& e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

Scheduler::Entry Scheduler::pop() {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = heap_.back();
    heap_.pop_back();
    return e;
}

} // namespace gw
