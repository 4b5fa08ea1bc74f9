// The coroutine support of whichever standard library builds the game: C++20's <coroutine>,
// or the <experimental/coroutine> of older libc++ (the web build's). Both are `md::co`.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace md {
namespace co = std;
}
#else
#include <experimental/coroutine>
namespace md {
namespace co = std::experimental;
}
#endif
