#include "cli/orv.h"

#ifdef ORV_WITH_RECEIPT
#include "submit/receipt/recibo_cli.h"
#endif

// The core commands, and the commands that print when their library is
// linked into this program.
int main(int argc, char** argv)
{
    std::vector<orv::cli::Command> commands = orv::cli::coreCommands();
#ifdef ORV_WITH_RECEIPT
    commands.push_back(orv::submit::reciboCommand());
#endif
    return orv::cli::run(argc, argv, commands);
}
