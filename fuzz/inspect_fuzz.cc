// Arbitrary bytes as a tournament, photo and language file: type detection, the
// decoders, offset names, the summary, the JSON and the pictures drawn in memory.
// A file that breaks its layout must give a DecodeError and nothing worse.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "inspect/decoded.h"
#include "inspect/pictures.h"
#include "inspect/summary.h"

namespace {

using namespace corvanta::inspect;

// Names a few offsets spread over the file, its end and one past it included.
template <typename Decoded>
void name_offsets(const Decoded& decoded, std::size_t size) {
    for (std::size_t offset = 0; offset <= size + 1; offset += 1 + size / 16) field_at(decoded, offset);
    field_at(decoded, size);
}

template <typename Decode>
void try_decode(Decode decode, std::span<const std::uint8_t> file) {
    try {
        const auto decoded = decode(file);
        name_offsets(decoded, file.size());
        const std::string summary = summarize(decoded);
        const std::string json = to_json(decoded).dump();
        if (summary.empty() || json.empty()) __builtin_trap();
        if constexpr (!std::is_same_v<decltype(decoded), const DecodedLanguageFile>) draw_pictures(decoded);
    } catch (const DecodeError&) {
        // A damaged file is refused.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    detect_file_type(file);
    try_decode(decode_tournament, file);
    // Both readings of a file's tail: refused as a recognised file is, and kept as --type keeps it.
    for (const Tail tail : {Tail::refused, Tail::kept}) {
        try_decode([tail](std::span<const std::uint8_t> bytes) { return decode_photo_file(bytes, tail); }, file);
        try_decode([tail](std::span<const std::uint8_t> bytes) { return decode_language_file(bytes, tail); }, file);
    }
    return 0;
}
