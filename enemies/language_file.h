// The game's numbered texts of one language, read through a small cache.
//
// File layout (little-endian): an index of 36-byte entries from the start of the
// file, entry k beginning at byte 36 k with a 32-bit offset (the other 32 bytes are
// not used). Text n (from 1) is stored from the offset in entry n - 1 up to the
// offset in entry n; its L stored bytes are scrambled as one block (scramble_block)
// and the text is the first L - 1 of them. The index ends where the first text
// begins.
//
// The cache works as the game's own does, because what a script gets can depend on
// it: 35 slots handed out in turn by a cursor that skips the ten texts handed out
// last. A caller may change a text where it lies (the ROBOT keyword capitalises the
// robot names it compares) and the change lasts as long as the text stays cached;
// eleven names looked up in a row stay put while they are compared. The file is
// read once and held whole, so a text that left the cache is read again from memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"

namespace corvanta::enemies {

inline constexpr const char* default_language_file = "english.dat";
inline constexpr std::size_t language_index_entry_bytes = 36;
inline constexpr std::size_t language_index_offset_bytes = 4;  // the entry's first bytes; the rest are unused
inline constexpr int language_cache_slots = 35;
inline constexpr int language_recent_slots = 10;

// A language file that breaks the layout; reason() says where.
class LanguageLayoutError : public FatalError {
public:
    LanguageLayoutError(std::string message, std::string reason)
        : FatalError(std::move(message)), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

class LanguageFile {
public:
    explicit LanguageFile(std::string path = default_language_file) : path_(std::move(path)) {}

    // Text number n (n >= 1). The text lives in the cache: the caller may change it
    // in place, and it stays valid until its slot is given to another text. The file
    // is opened at the first call and read once; every text is read from it once
    // while it stays cached. Throws FatalError when the file cannot be opened (a
    // directory cannot), and LanguageLayoutError when it breaks the layout.
    std::string& text(int n);

    // Drops every cached text.
    void release_texts();

    // Gives the diagnostic line (line end included) that goes with the classic
    // message when the file cannot be opened; `reason` is the errno value.
    using OpenFailureDetail = std::function<std::string(const std::string& path, int reason)>;
    void on_open_failure(OpenFailureDetail detail) { open_failure_detail_ = std::move(detail); }

    const std::string& path() const { return path_; }
    // Inspection: the slot holding text n (-1 when none), the eviction cursor, and
    // how many texts were read from the file.
    int slot_of(int n) const;
    int cursor() const { return cursor_; }
    int texts_read() const { return texts_read_; }

private:
    struct Slot {
        std::uint16_t number = 0;  // 0: empty
        std::string text;
    };

    void open();
    void load(Slot& slot, int n);
    void advance_cursor(int used);
    bool recently_used(int slot) const;

    std::string path_;
    OpenFailureDetail open_failure_detail_;
    std::optional<std::vector<std::uint8_t>> file_;  // the whole file once opened
    std::array<Slot, language_cache_slots> slots_{};
    int cursor_ = 0;
    std::array<int, language_recent_slots> recent_{};  // most recent first
    int texts_read_ = 0;
};

// The bytes of a language file holding `texts` as texts 1 to N: an index of N + 1
// entries, then each text with its terminating zero, scrambled.
std::vector<std::uint8_t> build_language_file(const std::vector<std::string>& texts);

}  // namespace corvanta::enemies
