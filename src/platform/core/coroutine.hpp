#pragma once
// One place that picks the coroutine header: <coroutine> where the library has it,
// <experimental/coroutine> on libc++ 13 (the web build).

#if __has_include(<coroutine>) && !defined(GW_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace gw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace gw::coro
#else
#include <experimental/coroutine>
namespace gw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace gw::coro
#endif
