#include "inspect/decompile.h"

#include "common/error.h"

namespace corvanta::inspect {

int decompile(std::span<const std::uint8_t>, FileType, const DecompileOptions&, Console& console) {
    console.print_error("inspect: error: --decompile is not built yet\n");
    return exit_failure;
}

}  // namespace corvanta::inspect
