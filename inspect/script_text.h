// What a script line can say: the bytes a line can carry, real numbers written so
// that they read back to the same bits, and the lines that leave a given pattern
// of bytes in a text buffer that keeps what lies behind a shorter text's zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::inspect {

// The longest line a script can hold: one read takes at most 999 bytes, the last
// of which (the line feed) is removed.
inline constexpr std::size_t max_line_chars = 998;

// A zero byte or a line feed ends a line, a carriage return is dropped when the
// script is read and a Ctrl-Z byte ends the script: no line carries them.
bool line_can_carry(char byte);
// The position of the first byte of `text` no line can carry, or npos.
std::size_t first_uncarried_byte(std::string_view text);
// `text` with every byte no line can carry replaced by '?': the closest text a line
// can hold, of the same length.
std::string carried_text(std::string_view text);
// "line feed", "zero byte", ... for messages.
std::string byte_name(char byte);

// `value` written as the script reader reads it back (the decimal reading rounded
// to single precision) to exactly the same bits, as short as possible; infinities
// as 1e999 and -1e999. nullopt for a NaN, which no decimal gives.
std::optional<std::string> real_text(float value);

// The texts which, copied one after the other to the start of a buffer of zeros
// (each text followed by its terminating zero, bytes behind it left alone), leave
// `target` in the buffer's first target.size() bytes. A zero in `target` is where
// a text ended; a byte behind it that is not zero stays from an earlier, longer
// text, so every zero with something written after it takes one more text. The
// first text is the longest; texts hold at most `max_chars` characters, and where
// `target` needs a longer one there is no answer (nullopt). Zeros inside a text
// are written as '_' (a later, shorter text puts them back).
std::optional<std::vector<std::string>> buffer_texts(std::span<const std::uint8_t> target, std::size_t max_chars);

}  // namespace corvanta::inspect
