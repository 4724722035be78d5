/*
 * Runs make-language-file through the shared command-line entry point.
 */
#include "common/cli.h"
#include "enemies/language_tool.h"

int main(int argc, char** argv) {
    return corvanta::program_main(corvanta::enemies::language_tool_program, argc, argv);
}
