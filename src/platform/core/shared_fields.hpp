#pragma once
// Settings that the clones of a template hold alike (where a widget sits, what an image shows):
// one copy behind a counted pointer, which a clone shares, copied for a holder the first time
// that holder changes one of them. Before any is set the holder reads the settings' defaults.
// Plain values only: clone shares them as they are (a reference inside would not be remapped), so
// a Ref among them does not compile. The holder count is a plain number: an engine's objects, and
// so the settings they share, stay on the engine's thread.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace gw {

template <class T>
class Ref;

namespace detail {

template <class T>
struct isRef : std::false_type {};
template <class T>
struct isRef<Ref<T>> : std::true_type {};
template <class T, class A>
struct isRef<std::vector<T, A>> : isRef<T> {};

/// Stands for a field of any type (counting an aggregate's fields by braces).
struct AnyField {
    template <class U>
    operator U&() const&&;
};
/// Stands for a field of any type but a reference.
struct PlainField {
    template <class U, class = std::enable_if_t<!isRef<std::remove_cv_t<U>>::value>>
    operator U&() const&&;
};

template <class T, class Probe, std::size_t... I>
constexpr bool bracesWith(std::index_sequence<I...>) {
    return requires { T{(void(I), Probe{})...}; };
}

/// How many fields braces take for the aggregate T (up to 24).
template <class T, std::size_t N = 24>
constexpr std::size_t fieldCount() {
    if constexpr (N == 0) return 0;
    else if constexpr (bracesWith<T, AnyField>(std::make_index_sequence<N>{})) return N;
    else return fieldCount<T, N - 1>();
}

/// Whether T is (or directly holds, as an aggregate's field) a Ref or a vector of them.
template <class T>
constexpr bool holdsRef() {
    if constexpr (isRef<T>::value) return true;
    else if constexpr (std::is_aggregate_v<T> && !std::is_array_v<T>)
        return !bracesWith<T, PlainField>(std::make_index_sequence<fieldCount<T>()>{});
    else return false;
}

} // namespace detail

template <class T>
class SharedFields {
    static_assert(!detail::holdsRef<T>(), "a Ref in shared settings would keep naming the original's target in a "
                                          "clone: keep it in the component, where clones remap it");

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
        } else if (shared_->holders > 1) {
            Shared* own = new Shared{shared_->value, {1}};
            release(shared_);
            shared_ = own;
        }
        return shared_->value;
    }

private:
    struct Shared {
        T value;
        std::size_t holders;
    };
    static const T& defaults() {
        // One a thread: settings may hold texts, which belong to the thread that made them.
        static thread_local const T d = T();
        return d;
    }
    static void hold(Shared* s) {
        if (s) ++s->holders;
    }
    static void release(Shared* s) {
        if (s && --s->holders == 0) delete s;
    }
    Shared* shared_ = nullptr;
};

} // namespace gw
