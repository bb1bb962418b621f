#pragma once
// Routines: coroutines stepped once a frame. A routine body does `co_yield 0;` to wait for the
// next frame and ends with `co_return;`. It is made suspended; Component::startRoutine runs it
// at once up to its first wait, and the engine resumes it once per frame after the scheduled calls.

#include "platform/core/coroutine.hpp"

#include <exception>
#include <utility>

namespace gw {

class Routine {
public:
    struct promise_type {
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        /// `co_yield 0`: wait for the next frame (any value asks the same).
        coro::suspend_always yield_value(int) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    /// Runs the body up to its next wait; returns false once it has finished (or never started).
    bool step() {
        if (!h_ || h_.done()) return false;
        h_.resume();
        if (h_.promise().error) {
            auto e = h_.promise().error;
            h_.promise().error = nullptr;
            std::rethrow_exception(e);
        }
        return !h_.done();
    }
    bool done() const { return !h_ || h_.done(); }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

} // namespace gw
