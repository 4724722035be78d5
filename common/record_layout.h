// A fixed binary record described once: the members that hold its fields, in
// file order. The writer and every reader go through the same list, so a field
// added, moved or resized is one edit. Integers are stored little-endian in their
// own size (a signed one as its two's complement); byte arrays as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "common/bytes.h"
#include "common/output_image.h"

namespace corvanta {

template <typename Member>
struct MemberOf;
template <typename Record, typename Value>
struct MemberOf<Value Record::*> {
    using record = Record;
    using value = Value;
};

template <auto... Members>
struct RecordLayout {
    template <auto Member>
    using Value = typename MemberOf<decltype(Member)>::value;

    static constexpr std::size_t fields = sizeof...(Members);
    // The stored size of the whole record.
    static constexpr std::size_t bytes = (sizeof(Value<Members>) + ...);

    // Where `Member`'s field begins in the stored record.
    template <auto Member>
    static constexpr std::size_t offset_of() {
        std::size_t offset = 0;
        bool found = false;
        ((found = found || same<Members, Member>(), offset += found ? 0 : sizeof(Value<Members>)), ...);
        return offset;
    }
    // The stored size of `Member`'s field.
    template <auto Member>
    static constexpr std::size_t size_of() {
        return sizeof(Value<Member>);
    }

    template <typename Record>
    static void write(OutputImage& out, const Record& record) {
        (write_field(out, record.*Members), ...);
    }

    // Reads the fields in file order; `read(span)` fills the span with the next
    // stored bytes of the record (and may refuse to, by throwing).
    template <typename Record, typename Read>
    static void read(Record& record, Read&& read) {
        (read_field(record.*Members, read), ...);
    }

    // Calls visit(index, value) for each field in file order, from 0.
    template <typename Record, typename Visit>
    static void visit(const Record& record, Visit&& visit) {
        std::size_t index = 0;
        (visit(index++, record.*Members), ...);
    }

private:
    template <auto A, auto B>
    static constexpr bool same() {
        if constexpr (std::is_same_v<decltype(A), decltype(B)>) return A == B;
        else return false;
    }

    template <typename T>
    static void write_field(OutputImage& out, const T& value) {
        if constexpr (std::is_integral_v<T>) {
            out.write_le(static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(value)), sizeof value);
        } else {
            out.write(std::span<const std::uint8_t>(value));
        }
    }

    template <typename T, typename Read>
    static void read_field(T& value, Read& read) {
        if constexpr (std::is_integral_v<T>) {
            std::array<std::uint8_t, sizeof(T)> stored;
            read(std::span<std::uint8_t>(stored));
            value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(get_le(stored, sizeof(T))));
        } else {
            read(std::span<std::uint8_t>(value));
        }
    }
};

}  // namespace corvanta
