/*
 * Hands the photos program to the shared command-line main.
 */
#include "common/cli.h"
#include "photos/photos.h"

int main(int argc, char** argv) { return corvanta::program_main(corvanta::photos::program, argc, argv); }
