// The one place that includes the standard coroutine header. Toolchains whose library still ships
// it as <experimental/coroutine> get the same names through Engine::Coro.
#pragma once

#if __has_include(<coroutine>) && (!defined(__clang__) || __clang_major__ >= 14 || defined(__cpp_impl_coroutine))
#include <coroutine>
namespace Engine::Coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace Engine::Coro
#else
#include <experimental/coroutine>
namespace Engine::Coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace Engine::Coro
#endif
