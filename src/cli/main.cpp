#include "cli/orv.h"

// The core commands; the commands that print join here once their library
// is linked into this program.
int main(int argc, char** argv) { return orv::cli::run(argc, argv, orv::cli::coreCommands()); }
