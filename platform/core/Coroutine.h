#pragma once
// The coroutine library under its standard names. The web build's libc++ (13) has it only as
// <experimental/coroutine>; its types are named into std here, and the compiler finds the
// coroutine traits in std::experimental by itself.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
