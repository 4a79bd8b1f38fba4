#include "cli/orv.h"

#ifdef ORV_WITH_PRINTING
#include "print/cli/print_commands.h"
#endif

// The core commands, and the commands that print when their library is
// linked into this program.
int main(int argc, char** argv)
{
#ifdef ORV_WITH_PRINTING
    return orv::cli::run(argc, argv, orv::print::cli::commandsWithPrinting());
#else
    return orv::cli::run(argc, argv, orv::cli::coreCommands());
#endif
}
