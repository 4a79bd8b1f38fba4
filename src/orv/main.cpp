/*
 * Hands the process arguments and the command table to the runner, whose result is the exit
 * status.
 */
#include "orv/commands.h"

int main(int argc, char** argv) { return orv::cli::run(argc, argv, orv::tool::commands()); }
