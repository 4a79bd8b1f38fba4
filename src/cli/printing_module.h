// The commands that print live in a module of their own, loaded by `orv`
// only when one of them runs: every other command starts without Qt. This
// is what the module offers; both sides are built from the same sources, and
// the version check refuses a module left over from another build.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::cli {

using PrintingFunction = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct PrintingCommands {
    const char* version; // ORV_VERSION of the module's build
    PrintingFunction imprime;
    PrintingFunction critica; // `critica` with --pdf: the check run, then the error report
    PrintingFunction recibo;
};

// The module's file name and the one symbol it exports.
inline constexpr const char* printingModuleFile = "orv_printing.so";
inline constexpr const char* printingEntryName = "orv_printing_commands";
using PrintingEntry = const PrintingCommands* (*)();

} // namespace orv::cli
