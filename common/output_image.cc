#include "common/output_image.h"

#include <algorithm>

#include "common/bytes.h"

namespace corvanta {

void OutputImage::write(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        // Like a zero-byte write to a file: the file ends here.
        bytes_.resize(pos_);
        return;
    }
    // Bytes over the current end are copied in place; the rest is appended
    // (after zeros up to the position, when it lies beyond the end) without
    // first being set to zero.
    if (bytes_.size() < pos_) bytes_.resize(pos_);
    const std::size_t overlap = std::min(data.size(), bytes_.size() - pos_);
    std::copy_n(data.begin(), overlap, bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
    bytes_.insert(bytes_.end(), data.begin() + static_cast<std::ptrdiff_t>(overlap), data.end());
    pos_ += data.size();
}

void OutputImage::write_le(std::uint32_t value, std::size_t width) {
    std::uint8_t field[4];
    put_le(field, value, width);
    if (pos_ == bytes_.size() && width > 0 && width <= sizeof field) {
        // Appending a field, by far the most common write: byte by byte.
        for (std::size_t i = 0; i < width; ++i) bytes_.push_back(field[i]);
        pos_ += width;
        return;
    }
    write(std::span<const std::uint8_t>(field, width));
}

std::uint32_t OutputImage::read_le(std::size_t width) {
    std::span<const std::uint8_t> rest;
    if (pos_ < bytes_.size()) rest = std::span<const std::uint8_t>(bytes_).subspan(pos_);
    const std::uint32_t value = get_le(rest, width);
    pos_ += width;
    return value;
}

void write_counted_string(OutputImage& out, const std::optional<std::string_view>& text) {
    if (!text) {
        out.write_le(0, counted_length_bytes);
        out.write({});
        return;
    }
    // The length field wraps at 65536, and exactly that many bytes follow (the
    // text, then its zero), as a reader of the file will take them.
    const auto length = static_cast<std::uint16_t>(text->size() + 1);
    out.write_le(length, counted_length_bytes);
    if (length == 0) {
        out.write({});
        return;
    }
    const std::size_t text_bytes = std::min<std::size_t>(length, text->size());
    if (text_bytes > 0) out.write(as_bytes(text->substr(0, text_bytes)));  // never an empty write here
    if (text_bytes < length) out.write_u8(0);
}

}  // namespace corvanta
