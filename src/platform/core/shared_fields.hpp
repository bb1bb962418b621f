#pragma once
// Settings that the clones of a template hold alike (where a widget sits, what an image shows):
// one copy behind a counted pointer, which a clone shares, copied for a holder the first time
// that holder changes one of them. Before any is set the holder reads the settings' defaults.
// Plain values only: clone shares them as they are (a reference inside would not be remapped).

#include <atomic>
#include <cstddef>
#include <utility>

namespace gw {

template <class T>
class SharedFields {
public:
    SharedFields() = default;
    SharedFields(const SharedFields& other) noexcept : shared_(other.shared_) { hold(shared_); }
    SharedFields& operator=(const SharedFields& other) noexcept {
        // A clone copies the settings once for each of their fields: after the first, the same.
        if (shared_ == other.shared_) return *this;
        hold(other.shared_);
        release(shared_);
        shared_ = other.shared_;
        return *this;
    }
    ~SharedFields() { release(shared_); }

    const T& get() const { return shared_ ? shared_->value : defaults(); }
    const T* operator->() const { return &get(); }
    /// Replaces all of them (for this holder alone).
    void reset(T value) {
        release(shared_);
        shared_ = new Shared{std::move(value), {1}};
    }
    /// The settings for changing: this holder's own copy from now on.
    T& edit() {
        if (!shared_) {
            shared_ = new Shared{defaults(), {1}};
        } else if (shared_->holders.load(std::memory_order_acquire) > 1) {
            Shared* own = new Shared{shared_->value, {1}};
            release(shared_);
            shared_ = own;
        }
        return shared_->value;
    }

private:
    struct Shared {
        T value;
        std::atomic<std::size_t> holders;
    };
    static const T& defaults() {
        // One a thread: settings may hold texts, which belong to the thread that made them.
        static thread_local const T d = T();
        return d;
    }
    static void hold(Shared* s) {
        if (s) s->holders.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(Shared* s) {
        if (s && s->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
    }
    Shared* shared_ = nullptr;
};

} // namespace gw
