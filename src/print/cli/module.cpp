// The one symbol of the printing module: what `orv` calls once it has
// loaded it.
#include "cli/printing_module.h"
#include "print/cli/commands.h"

#include "orv_version.h"

extern "C" __attribute__((visibility("default"))) const orv::cli::PrintingCommands* orv_printing_commands()
{
    static const orv::cli::PrintingCommands commands{
        ORV_VERSION,
        orv::print::cli::imprime,
        orv::print::cli::criticaPdf,
        orv::print::cli::recibo,
    };
    return &commands;
}
