// bit_cast.h - std::bit_cast for the browser build, whose C++ library (emscripten 3.1.6's)
// lacks it; the layer libraries include it first (backends/web/CMakeLists.txt), so that the
// engine compiles unchanged. The same copy of the bits as the standard one.
// Depends on: the C++ library.
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}
} // namespace std
#endif
