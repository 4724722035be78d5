// Faster stand-ins, in the WebAssembly build only, for C library functions
// the compilers spend much of their time in, with the same results:
//
// - memchr: the C library's looks at one 32-bit word at a time; this one at 16
//   bytes at a time with WebAssembly's vector instructions.
// - memcmp: the C library's compares byte by byte; this one 16 bytes at a time.
//   The engine compares every given file with what the run left of it.
// - memcpy, memmove, memset: the C library's copy and fill in a loop (large
//   copies through a call out to JavaScript); WebAssembly's bulk memory
//   instructions (memory.copy, memory.fill: Node 12.5, Chromium 75 and later) do
//   it in one, at the speed of the engine's own memmove.
// - strtod (through the linker's --wrap): the C library reads every number with
//   128-bit long double arithmetic, which WebAssembly does in software. A plain
//   decimal of at most 15 significant digits and at most 22 decimals is exact
//   as a double, and so is the power of ten it is scaled by: one division or
//   multiplication rounds the quotient once, to the double the full algorithm
//   gives. Everything else goes to the C library's strtod.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

extern "C" {

void* memchr(const void* source, int wanted, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(source);
    const auto byte = static_cast<unsigned char>(wanted);
    // Byte by byte up to a 16-byte boundary, so that no load below reaches past
    // the end of the memory the block lies in.
    for (; size > 0 && (reinterpret_cast<std::uintptr_t>(at) & 15) != 0; ++at, --size) {
        if (*at == byte) return const_cast<unsigned char*>(at);
    }
    const v128_t needle = wasm_i8x16_splat(static_cast<std::int8_t>(byte));
    for (; size >= 16; at += 16, size -= 16) {
        const v128_t equal = wasm_i8x16_eq(wasm_v128_load(at), needle);
        if (wasm_v128_any_true(equal)) {
            return const_cast<unsigned char*>(at + __builtin_ctz(wasm_i8x16_bitmask(equal)));
        }
    }
    for (; size > 0; ++at, --size) {
        if (*at == byte) return const_cast<unsigned char*>(at);
    }
    return nullptr;
}

int memcmp(const void* left, const void* right, std::size_t size) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    // Blocks of 16 that are equal are passed over; the first unequal byte,
    // in the block or in the rest, gives the result.
    for (; size >= 16; a += 16, b += 16, size -= 16) {
        const v128_t equal = wasm_i8x16_eq(wasm_v128_load(a), wasm_v128_load(b));
        if (!wasm_i8x16_all_true(equal)) break;
    }
    for (; size > 0; ++a, ++b, --size) {
        if (*a != *b) return *a < *b ? -1 : 1;
    }
    return 0;
}

// With bulk memory on, the compiler turns these builtins into the single
// instructions memory.copy and memory.fill (not into calls of the functions
// being defined).
void* memcpy(void* __restrict destination, const void* __restrict source, std::size_t size) {
    __builtin_memcpy(destination, source, size);
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t size) {
    __builtin_memmove(destination, source, size);
    return destination;
}

void* memset(void* destination, int value, std::size_t size) {
    __builtin_memset(destination, value, size);
    return destination;
}

double __real_strtod(const char* text, char** end);

double __wrap_strtod(const char* text, char** end) {
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* at = text;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    std::uint64_t mantissa = 0;
    int significant = 0;  // digits from the first non-zero one on
    int decimals = 0;     // digits after the point
    int digits = 0;
    bool point = false;
    for (;; ++at) {
        if (*at >= '0' && *at <= '9') {
            ++digits;
            if (point) ++decimals;
            if (significant > 0 || *at != '0') {
                if (++significant > 15) return __real_strtod(text, end);
                mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
            }
        } else if (*at == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Only a whole string of that form; an exponent, spaces or anything else
    // takes the full path.
    if (digits == 0 || *at != '\0' || decimals > 22) return __real_strtod(text, end);
    const double value = static_cast<double>(mantissa) / powers_of_ten[decimals];
    if (end) *end = const_cast<char*>(at);
    return negative ? -value : value;
}

}  // extern "C"
