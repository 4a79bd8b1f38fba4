#include "cli/orv.h"

#ifdef ORV_WITH_PRINTING
#include "print/cli/print_commands.h"
#endif
#ifdef ORV_WITH_RECEIPT
#include "submit/receipt/recibo_cli.h"
#endif

// The core commands, and the commands that print when their libraries are
// linked into this program.
int main(int argc, char** argv)
{
#ifdef ORV_WITH_PRINTING
    std::vector<orv::cli::Command> commands = orv::print::cli::commandsWithPrinting();
#else
    std::vector<orv::cli::Command> commands = orv::cli::coreCommands();
#endif
#ifdef ORV_WITH_RECEIPT
    commands.push_back(orv::submit::reciboCommand());
#endif
    return orv::cli::run(argc, argv, commands);
}
