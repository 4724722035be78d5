#include "common/picture_colours.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/diagnostics.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvanta {
namespace {

// PNG: the signature, then the IHDR chunk (length, type) with the width and
// height as big-endian 32-bit numbers.
constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t png_width_offset = 16;
constexpr std::size_t png_height_offset = 20;
// PCX: xmin, ymin, xmax, ymax as little-endian 16-bit numbers; the size is
// computed in 16 bits, as the loader does.
constexpr std::size_t pcx_corners_offset = 4;
constexpr std::size_t header_bytes = 24;

std::uint32_t big_endian_32(const std::array<std::uint8_t, header_bytes>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

std::int16_t pcx_field(const std::array<std::uint8_t, header_bytes>& bytes, std::size_t field) {
    const std::size_t at = pcx_corners_offset + 2 * field;
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The part of `area` on the canvas, as left, top, right and bottom edges (the
// right and bottom ones just past it).
std::array<int, 4> on_canvas(const CanvasArea& area) {
    const int left = std::clamp(area.left, 0, canvas_width);
    const int top = std::clamp(area.top, 0, canvas_height);
    return {left, top, std::clamp(area.left + area.width, left, canvas_width),
            std::clamp(area.top + area.height, top, canvas_height)};
}

int clamp_to_int(std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

// The size a picture file's first bytes give.
std::optional<PictureSize> size_in_header(const std::array<std::uint8_t, header_bytes>& bytes) {
    if (std::equal(png_signature.begin(), png_signature.end(), bytes.begin())) {
        return PictureSize{clamp_to_int(big_endian_32(bytes, png_width_offset)),
                           clamp_to_int(big_endian_32(bytes, png_height_offset))};
    }
    const auto width = static_cast<std::int16_t>(pcx_field(bytes, 2) - pcx_field(bytes, 0) + 1);
    const auto height = static_cast<std::int16_t>(pcx_field(bytes, 3) - pcx_field(bytes, 1) + 1);
    if (width <= 0 || height <= 0) return std::nullopt;
    return PictureSize{width, height};
}

#if defined(__SSE2__)
// Counts the bytes of first..last (both 0-255) among the `size` bytes from
// `bytes` on, sixteen at a time (the photo compiler counts a photo's area this
// way twice per photo, most of what its colour warnings cost), and adds them to
// `count`. Returns how many bytes it looked at: all of them from sixteen on (the
// last sixteen are looked at again, without the ones already counted), none
// below that, which the caller counts itself. At most 255 * 16 bytes, so that
// no byte counter overflows.
std::size_t count_in_byte_range(const std::uint8_t* bytes, std::size_t size, int first, int last, int& count) {
    if (size < 16) return 0;
    // b - first, wrapping around, is at most last - first exactly for first..last.
    const __m128i base = _mm_set1_epi8(static_cast<char>(first));
    const __m128i span = _mm_set1_epi8(static_cast<char>(last - first));
    // 0xFF (minus one) where a byte is in the range.
    const auto in_range = [&](std::size_t at) {
        const __m128i offset = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), base);
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
    };
    __m128i counts = _mm_setzero_si128();  // sixteen byte counters; subtracting minus one adds one
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) counts = _mm_sub_epi8(counts, in_range(at));
    if (at < size) {
        // The last sixteen bytes, of which the first 16 - (size - at) were counted.
        static constexpr std::array<std::uint8_t, 32> last_ones = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const __m128i new_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last_ones.data() + (size - at)));
        counts = _mm_sub_epi8(counts, _mm_and_si128(in_range(size - 16), new_bytes));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    return size;
}
static_assert(canvas_width <= 255 * 16);
#endif

}  // namespace

std::optional<PictureSize> picture_size(const PictureLoad& load) {
    if (load.head_bytes != header_bytes) return std::nullopt;
    return size_in_header(load.head);
}

CanvasArea covered_area(const CanvasArea& area, PictureSize size) {
    const int right = std::min(area.left + area.width, size.width);
    const int bottom = std::min(area.top + area.height, size.height);
    return {area.left, area.top, std::max(right - area.left, 0), std::max(bottom - area.top, 0)};
}

CanvasArea stored_area(const Sprite& sprite, int x0, int y0) {
    if (!sprite.has_data() || sprite.width <= 0 || sprite.height <= 0) return {0, 0, 0, 0};
    const int left = x0 + sprite.x;
    const int top = y0 + sprite.y;
    const int right = std::min(left + sprite.width + 1, canvas_width);
    const int bottom = std::min(top + sprite.height + 1, canvas_height);
    return {left, top, right - left, bottom - top};
}

FoundPixels count_pixels(const Canvas& canvas, const CanvasArea& area, int first, int last) {
    FoundPixels found;
    const auto [left, top, right, bottom] = on_canvas(area);
    // v - first, taken unsigned, is at most last - first exactly for first..last.
    const auto span = static_cast<unsigned>(last - first);
    const auto in_range = [&](std::uint8_t v) { return static_cast<unsigned>(v - first) <= span; };
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = canvas.data() + static_cast<std::ptrdiff_t>(y) * canvas_width;
        int in_row = 0;
        int x = left;
#if defined(__SSE2__)
        if (first >= 0 && first <= last && last <= 255) {
            x += count_in_byte_range(row + left, static_cast<std::size_t>(right - left), first, last, in_row);
        }
#endif
        for (; x < right; ++x) in_row += in_range(row[x]);
        if (in_row > 0 && found.count == 0) {
            int first_x = left;
            while (!in_range(row[first_x])) ++first_x;
            found.x = first_x;
            found.y = y;
            found.colour = row[first_x];
        }
        found.count += in_row;
    }
    return found;
}

ColourCensus::ColourCensus(const Canvas& canvas, const CanvasArea& area) {
    first_.fill(std::numeric_limits<int>::max());
    const auto [left, top, right, bottom] = on_canvas(area);
    const auto width = static_cast<std::size_t>(right - left);
    const std::uint8_t* const first_column = canvas.data() + left;
    const auto row_at = [&](int y) { return first_column + static_cast<std::ptrdiff_t>(y) * canvas_width; };
    // A whole picture passes through here, so the counts are taken in a loop
    // without a test per pixel, a band of rows at a time. After each band only
    // the colours not met before are looked at; one the band brought is then
    // looked for there, once (most pictures show all their colours early).
    constexpr int band_rows = 8;
    std::array<std::uint8_t, 256> unseen;
    for (std::size_t colour = 0; colour < unseen.size(); ++colour) unseen[colour] = static_cast<std::uint8_t>(colour);
    std::size_t unseen_count = unseen.size();
    for (int band = top; band < bottom; band += band_rows) {
        const int band_end = std::min(band + band_rows, bottom);
        for (int y = band; y < band_end; ++y) {
            const std::uint8_t* row = row_at(y);
            // Eight pixels a step: the loop's own work is shared by eight counts.
            std::size_t x = 0;
            for (; x + 8 <= width; x += 8) {
                for (std::size_t k = 0; k < 8; ++k) ++count_[row[x + k]];
            }
            for (; x < width; ++x) ++count_[row[x]];
        }
        for (std::size_t k = 0; k < unseen_count;) {
            const std::uint8_t colour = unseen[k];
            if (count_[colour] == 0) {
                ++k;
                continue;
            }
            for (int y = band; y < band_end; ++y) {
                const std::uint8_t* row = row_at(y);
                if (const void* found = std::memchr(row, colour, width)) {
                    const auto x = static_cast<const std::uint8_t*>(found) - row;
                    first_[colour] = y * canvas_width + left + static_cast<int>(x);
                    break;
                }
            }
            unseen[k] = unseen[--unseen_count];
        }
    }
}

ColourCensus::Found ColourCensus::in_range(int first, int last) const {
    Found found;
    int at = std::numeric_limits<int>::max();
    for (int colour = std::max(first, 0); colour <= std::min(last, 255); ++colour) {
        const auto c = static_cast<std::size_t>(colour);
        found.count += count_[c];
        if (count_[c] > 0 && first_[c] < at) {
            at = first_[c];
            found.colour = static_cast<std::uint8_t>(colour);
        }
    }
    if (found.count > 0) {
        found.x = at % canvas_width;
        found.y = at / canvas_width;
    }
    return found;
}

ColourCensus::Found ColourCensus::opaque_outside(int first, int last) const {
    const Found below = in_range(1, first - 1);
    const Found above = in_range(last + 1, 254);
    if (below.count == 0) return above;
    if (above.count == 0) return below;
    Found both = (below.y * canvas_width + below.x < above.y * canvas_width + above.x) ? below : above;
    both.count = below.count + above.count;
    return both;
}

std::string picture_with_size(std::string_view name, const std::optional<PictureSize>& size) {
    std::string text = quoted(name);
    if (size) text += " (" + std::to_string(size->width) + " x " + std::to_string(size->height) + ")";
    return text;
}

std::string first_pixel(const FoundPixels& found, bool with_colour) {
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about one
    // expression of many + with a conditional operand, when it inlines it.
    std::string text = found.count == 1 ? "(at (" : "(the first at (";
    text += std::to_string(found.x);
    text += ", ";
    text += std::to_string(found.y);
    text += ")";
    if (with_colour) {
        text += ", colour ";
        text += std::to_string(found.colour);
    }
    text += ")";
    return text;
}

std::string colour_zero_problem(const Palette& palette, const FoundPixels& found, std::string_view whose) {
    if (found.count == 0 || is_black(palette, 0)) return {};
    const bool one = found.count == 1;
    return std::string(whose) + " gives colour 0 a colour that is not black (red " + std::to_string(palette[0]) +
           ", green " + std::to_string(palette[1]) + ", blue " + std::to_string(palette[2]) + " of 63) and draws " +
           (one ? "1 pixel" : std::to_string(found.count) + " pixels") + " in it " + first_pixel(found) +
           ": colour 0 is transparent, so " + (one ? "that pixel does" : "those pixels do") +
           " not show; draw them in another colour, or make colour 0 black if they are background";
}

}  // namespace corvanta
