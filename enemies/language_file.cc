/*
 * Serves the numbered texts of a language file through a fixed set of cache slots, and builds
 * files in the same layout. text() reads the whole file into memory on first use and then looks
 * for text n among the slots. On a miss, load() decodes the text from the held bytes into the slot
 * the cursor points at. After every lookup, hit or miss, the slot goes to the front of recent_ and
 * advance_cursor() moves the cursor past it and the recent slots, so the next miss overwrites a
 * slot outside that set.
 */
#include "enemies/language_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/bytes.h"
#include "common/error.h"
#include "common/platform.h"
#include "common/run_inputs.h"
#include "enemies/messages.h"
#include "enemies/pilot_record.h"

namespace corvanta::enemies {

namespace {

// Deleter that lets unique_ptr close the stream whenever open() returns or is left by an
// exception.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Example from a fresh object: text(5) finds no slot, loads into slot 0 (the cursor), moves the
// cursor to 1 and puts 0 at the front of recent_. A second text(5) finds slot 0 without loading.
std::string& LanguageFile::text(int n) {
    if (!file_) open();
    int used = -1;
    for (int i = 0; i < language_cache_slots; ++i) {
        if (slots_[static_cast<std::size_t>(i)].number == n) {
            used = i;
            break;
        }
    }
    if (used < 0) {
        used = cursor_;
        load(slots_[static_cast<std::size_t>(used)], n);
    }
    // The cursor moves on hits as well as misses, so which slot the next miss takes depends on
    // every lookup, not only on loads.
    advance_cursor(used);
    // Shifts the recent list back one place, dropping its oldest entry; a slot hit repeatedly can
    // appear in it more than once.
    std::copy_backward(recent_.begin(), recent_.end() - 1, recent_.end());
    recent_[0] = used;
    return slots_[static_cast<std::size_t>(used)].text;
}

// Only the slots are emptied (number 0 marks empty); the held file, cursor and recent list stay,
// so later texts are decoded again from memory without reopening.
void LanguageFile::release_texts() {
    for (auto& slot : slots_) slot = Slot{};
}

int LanguageFile::slot_of(int n) const {
    for (int i = 0; i < language_cache_slots; ++i) {
        if (slots_[static_cast<std::size_t>(i)].number == n) return i;
    }
    return -1;
}

void LanguageFile::open() {
    std::unique_ptr<std::FILE, FileCloser> file(platform::open_stream_for_reading(path_));
    // A directory opens here but cannot be read: it is no language file either.
    struct stat info;
    // fstat on the open stream's descriptor tells a directory apart from a readable file.
    if (file && ::fstat(::fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        file.reset();
        // Gives the failure detail an errno that explains why the directory was refused.
        errno = EISDIR;
    }
    if (!file) {
        // errno is saved before format() or the detail callback can overwrite it.
        const int reason = errno;
        // With no callback set, the detail line is left empty.
        fail(format(messages::cannot_open_language_file, path_.c_str()),
             open_failure_detail_ ? open_failure_detail_(path_, reason) : std::string());
    }
    note_input(::fileno(file.get()), path_);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    // file_ is set only after the read, so until then text() still sees the file as unopened.
    file_ = std::move(bytes);
}

// Example for n = 2: entry 0 gives the index end, start comes from the offset at byte 36 and end
// from the offset at byte 72; entry 2 must end (72 + 4 = 76) no later than the index end.
void LanguageFile::load(Slot& slot, int n) {
    slot = Slot{};
    const std::vector<std::uint8_t>& file = *file_;
    auto bad_file = [&](const std::string& reason) {
        throw LanguageLayoutError(format("ERROR: bad language file %s\n", path_.c_str()), reason);
    };
    const std::string text_name = "text " + std::to_string(n);
    auto entry = [&](std::uint64_t k) -> std::uint64_t {
        const std::uint64_t at = language_index_entry_bytes * k;
        // Checks each offset read against the file size before reading it, so a short file is
        // reported instead of read past its end.
        if (at + language_index_offset_bytes > file.size()) bad_file("its index ends before " + text_name);
        return get_le(std::span<const std::uint8_t>(file).subspan(at, language_index_offset_bytes),
                      language_index_offset_bytes);
    };
    const auto number = static_cast<std::uint64_t>(n);
    const std::uint64_t index_end = entry(0);
    const std::uint64_t start = entry(number - 1);
    const std::uint64_t end = entry(number);
    // Entry n must lie inside the index, which ends where entry 0 says the first text begins.
    if (language_index_entry_bytes * number + language_index_offset_bytes > index_end) {
        bad_file("it holds fewer texts than " + std::to_string(n));
    }
    // At least one stored byte is needed, because the last one is dropped from the text.
    if (end <= start) bad_file(text_name + " ends before it begins");
    // Since start is below end, this also keeps the start inside the file.
    if (end > file.size()) bad_file(text_name + " runs past the end of the file");

    std::vector<std::uint8_t> stored(file.begin() + static_cast<std::ptrdiff_t>(start),
                                     file.begin() + static_cast<std::ptrdiff_t>(end));
    // scramble_block XORs each byte with a counter that starts at the block length, so applying it
    // to the stored bytes restores the ones that were scrambled.
    scramble_block(stored);
    slot.number = static_cast<std::uint16_t>(n);
    // The last stored byte is not part of the text, and the text ends at its
    // first zero byte, as every user of it reads it.
    const auto text_end = std::find(stored.begin(), stored.end() - 1, std::uint8_t{0});
    slot.text.assign(stored.begin(), text_end);
    ++texts_read_;
}

bool LanguageFile::recently_used(int slot) const {
    return std::find(recent_.begin(), recent_.end(), slot) != recent_.end();
}

// recent_ starts as all zeros, so slot 0 counts as recent until ten lookups have replaced those
// entries.
void LanguageFile::advance_cursor(int used) {
    // Keeps the slot just used and the ten most recently used ones away from the
    // next load; with 11 of 35 slots excluded the cursor always finds one.
    do {
        cursor_ = (cursor_ + 1) % language_cache_slots;
    } while (cursor_ == used || recently_used(cursor_));
}

// Example: {"HI"} gives a 72-byte index, entry 0 holding 72 and entry 1 holding 75, then the 3
// scrambled bytes of "HI" and its zero, which load() reads back as text 1 from byte 72 to byte 75.
std::vector<std::uint8_t> build_language_file(const std::vector<std::string>& texts) {
    const std::size_t entries = texts.size() + 1;
    std::vector<std::uint8_t> file(entries * language_index_entry_bytes, 0);
    for (std::size_t i = 0; i < entries; ++i) {
        put_le(std::span<std::uint8_t>(file).subspan(i * language_index_entry_bytes, language_index_offset_bytes),
               static_cast<std::uint32_t>(file.size()), language_index_offset_bytes);
        // The final entry only marks where the last text ends; no text follows it.
        if (i == texts.size()) break;
        std::vector<std::uint8_t> stored(texts[i].begin(), texts[i].end());
        stored.push_back(0);
        scramble_block(stored);
        file.insert(file.end(), stored.begin(), stored.end());
    }
    return file;
}

}  // namespace corvanta::enemies
