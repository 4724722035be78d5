// The WebAssembly build's C library stand-ins (web/engine/libc_fast_paths.cc)
// against what they stand in for: memchr and memcmp against byte-by-byte loops,
// at every alignment and length around the 16-byte blocks; memmove over
// overlapping ranges both ways and memset against a loop's fill; strtod against
// the C library's own, bit for bit and with the same end, on the edges of the
// fast path and on random decimals. Prints what differs and exits 1 on any
// difference.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

extern "C" double __real_strtod(const char* text, char** end);
extern "C" double __wrap_strtod(const char* text, char** end);

namespace {

int failures = 0;

void check_memchr() {
    alignas(16) unsigned char block[96];
    std::mt19937 random(1);
    for (int round = 0; round < 400; ++round) {
        // Few distinct bytes, so that matches come early, late and not at all.
        for (unsigned char& byte : block) byte = static_cast<unsigned char>(random() % 5 == 0 ? 0x80 : random() % 4);
        for (std::size_t start = 0; start < 20; ++start) {
            for (std::size_t size = 0; start + size <= sizeof block; ++size) {
                // 0x180 as an int: memchr looks for its low byte.
                for (int wanted : {0x80, 0x180, 3, 0xff}) {
                    const unsigned char* expected = nullptr;
                    for (std::size_t i = 0; i < size && !expected; ++i) {
                        if (block[start + i] == static_cast<unsigned char>(wanted)) expected = block + start + i;
                    }
                    if (std::memchr(block + start, wanted, size) != expected && ++failures <= 10) {
                        std::printf("memchr at %zu, %zu bytes, for %#x: not the first match\n", start, size, wanted);
                    }
                }
            }
        }
    }
}

int sign(int value) { return (value > 0) - (value < 0); }

void check_memcmp() {
    alignas(16) unsigned char left[80];
    alignas(16) unsigned char right[96];
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        for (std::size_t i = 0; i < sizeof left; ++i) left[i] = static_cast<unsigned char>(random());
        for (std::size_t shift = 0; shift < 16; ++shift) {
            // The same bytes, one of them changed up or down (or none), at an
            // offset of `shift` from the other block's alignment.
            std::memcpy(right + shift, left, sizeof left);
            const std::size_t changed = random() % (sizeof left + 8);
            if (changed < sizeof left) right[shift + changed] = static_cast<unsigned char>(random());
            for (std::size_t size = 0; size <= sizeof left; ++size) {
                int expected = 0;
                for (std::size_t i = 0; i < size && expected == 0; ++i) {
                    if (left[i] != right[shift + i]) expected = left[i] < right[shift + i] ? -1 : 1;
                }
                if (sign(std::memcmp(left, right + shift, size)) != expected && ++failures <= 10) {
                    std::printf("memcmp of %zu bytes, shifted by %zu: not %d\n", size, shift, expected);
                }
            }
        }
    }
}

void check_copies() {
    unsigned char block[64];
    unsigned char expected[64];
    for (std::size_t from = 0; from < 24; ++from) {
        for (std::size_t to = 0; to < 24; ++to) {
            for (std::size_t size = 0; size <= 40; ++size) {
                for (std::size_t i = 0; i < sizeof block; ++i) block[i] = expected[i] = static_cast<unsigned char>(i);
                for (std::size_t i = 0; i < size; ++i) expected[to + i] = static_cast<unsigned char>(from + i);
                std::memmove(block + to, block + from, size);
                if (std::memcmp(block, expected, sizeof block) != 0 && ++failures <= 10) {
                    std::printf("memmove of %zu bytes from %zu to %zu\n", size, from, to);
                }
                std::memset(block + from, static_cast<int>(0x100 + to), size);
                for (std::size_t i = 0; i < size; ++i) expected[from + i] = static_cast<unsigned char>(to);
                if (std::memcmp(block, expected, sizeof block) != 0 && ++failures <= 10) {
                    std::printf("memset of %zu bytes at %zu\n", size, from);
                }
            }
        }
    }
}

void check_strtod(const std::string& text) {
    char* real_end = nullptr;
    char* fast_end = nullptr;
    const double real = __real_strtod(text.c_str(), &real_end);
    const double fast = __wrap_strtod(text.c_str(), &fast_end);
    if ((std::memcmp(&real, &fast, sizeof real) != 0 || real_end - text.c_str() != fast_end - text.c_str()) &&
        ++failures <= 10) {
        std::printf("strtod(\"%s\"): %.17g (end %td), the C library %.17g (end %td)\n", text.c_str(), fast,
                    fast_end - text.c_str(), real, real_end - text.c_str());
    }
}

}  // namespace

int main() {
    check_memchr();
    check_memcmp();
    check_copies();
    // The edges: signs and zeros, no digits on one side of the point, 15 and 16
    // significant digits, 22 and 23 decimals, leading zeros that do not count,
    // and forms the fast path leaves to the C library.
    for (const char* text : {"0", "-0", "+0", "-0.0", "1.", ".5", "-.5", "0.1", "0.3", "17.30", "2.675",
                             "123456789012345", "1234567890123456", "999999999999999.9", "9007199254740993",
                             "0.0000000000000000000001", "0.00000000000000000000001", "1.0000000000000000000000",
                             "000000000000000000000123.25", "0.000000000000000000000012345678901234", "1e5", "1.5E-3",
                             " 1", "", "-", ".", "+.", "1..2", "1.2.3", "12abc", "0x10", "inf", "nan"}) {
        check_strtod(text);
    }
    std::mt19937_64 random(2);
    for (int round = 0; round < 300000; ++round) {
        std::string text = random() % 4 == 0 ? "-" : "";
        for (auto digits = random() % 12; digits > 0; --digits) text += static_cast<char>('0' + random() % 10);
        if (random() % 3 != 0) {
            text += '.';
            for (auto digits = random() % 18; digits > 0; --digits) text += static_cast<char>('0' + random() % 10);
        }
        check_strtod(text);
    }
    if (failures > 0) std::printf("%d differences\n", failures);
    return failures == 0 ? 0 : 1;
}
