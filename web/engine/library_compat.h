// What the C++ library of the WebAssembly build (emscripten's libc++) lacks of
// C++20 and the programs use, with the standard's meaning. Included before every
// C++ file of that build only; other libraries have these already.
#pragma once

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {

// An object or array default-initialised (not zeroed), as the standard has it.
template <class T>
    requires(!is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}

template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t size) {
    return unique_ptr<T>(new remove_extent_t<T>[size]);
}

}  // namespace std
#endif
