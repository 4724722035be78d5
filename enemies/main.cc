/*
 * Runs the enemies program through the shared command-line entry point.
 */
#include "common/cli.h"
#include "enemies/enemies.h"

int main(int argc, char** argv) { return corvanta::program_main(corvanta::enemies::program, argc, argv); }
