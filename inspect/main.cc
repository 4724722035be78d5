#include "common/cli.h"
#include "inspect/inspect.h"

int main(int argc, char** argv) { return corvanta::program_main(corvanta::inspect::program, argc, argv); }
