// What the command lines of the two compilers share: the options they both take,
// the start of a compile command, the output file opened before the compile, and
// the help paragraph about the pictures a script names.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/cli.h"
#include "common/output_file.h"

namespace corvanta {

// The options both compilers take after their own, in --help's order.
inline constexpr std::array<OptionSpec, 4> common_compiler_options{{
    {"no-dither", "", "reduce true-colour PNG pictures without dithering"},
    {"strict", "", "fail and write nothing when there is any warning"},
    {"quiet", "", "print no warnings on standard error (errors still show)"},
    {"keywords", "", "print the reference of every script keyword"},
}};

// A compiler's own options followed by the common ones.
template <std::size_t N>
constexpr std::array<OptionSpec, N + common_compiler_options.size()> compiler_options(
    const std::array<OptionSpec, N>& own) {
    std::array<OptionSpec, N + common_compiler_options.size()> all{};
    std::size_t next = 0;
    for (const OptionSpec& option : own) all[next++] = option;
    for (const OptionSpec& option : common_compiler_options) all[next++] = option;
    return all;
}

// What a compile command does before it compiles: --quiet, then --keywords (prints
// `reference`; true: the run is done), then the two file operands every compile
// needs (the classic usage text `usage` when they are missing).
bool answered_without_compiling(const CommandLine& command_line, Console& console, std::string_view usage,
                                std::string (*reference)());

// Opens the output before the compile, so that a target that cannot be written is
// told before any work is done: the classic `cannot_create` text and the reason.
void open_output(OutputFile& output, const std::string& path, std::string_view cannot_create);

// The help paragraph about the pictures a `keyword` line names; `reduction` says,
// as the end of a sentence, what becomes of a true-colour picture's colours.
std::string picture_formats_help(std::string_view keyword, std::string_view reduction);

}  // namespace corvanta
