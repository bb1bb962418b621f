#pragma once
// A vector that keeps up to N elements inside itself: the one child or the couple of components
// most scene objects have take no allocation of their own. Past N the elements move to the heap;
// like std::vector, growing moves them, so pointers into it do not survive a push.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace gw {

template <class T, std::uint32_t N>
class InlineVector {
    static_assert(N >= 1, "keeps at least one element inside");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    InlineVector() {}
    InlineVector(const InlineVector&) = delete;
    InlineVector& operator=(const InlineVector&) = delete;
    ~InlineVector() {
        clear();
        if (onHeap()) std::allocator<T>().deallocate(heap_, capacity_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return onHeap() ? heap_ : std::launder(reinterpret_cast<T*>(local_)); }
    const T* data() const { return onHeap() ? heap_ : std::launder(reinterpret_cast<const T*>(local_)); }

    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    /// Room for `n` elements exactly (a clone knows how many it needs).
    void reserve(std::size_t n) {
        if (n > capacity_) moveTo(n);
    }
    void push_back(T value) {
        if (size_ == capacity_) moveTo(static_cast<std::size_t>(capacity_) * 2);
        ::new (static_cast<void*>(data() + size_)) T(std::move(value));
        ++size_;
    }
    iterator erase(const_iterator at) {
        T* d = data();
        const auto i = static_cast<std::size_t>(at - d);
        std::move(d + i + 1, d + size_, d + i);
        std::destroy_at(d + size_ - 1);
        --size_;
        return d + i;
    }
    void clear() {
        std::destroy_n(data(), size_);
        size_ = 0;
    }

private:
    bool onHeap() const { return capacity_ > N; }
    void moveTo(std::size_t capacity) {
        T* fresh = std::allocator<T>().allocate(capacity);
        T* old = data();
        std::uninitialized_move_n(old, size_, fresh);
        std::destroy_n(old, size_);
        if (onHeap()) std::allocator<T>().deallocate(heap_, capacity_);
        heap_ = fresh;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }

    union {
        T* heap_;
        alignas(T) unsigned char local_[N * sizeof(T)];
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
};

} // namespace gw
