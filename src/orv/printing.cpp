/*
 * Finds the printing module, checks it and hands out its command table. load() tries the paths
 * from candidates() and returns either the commands or a message; printingCommands() keeps that
 * outcome and writes the message for whichever command asked.
 */
#include "orv/printing.h"

#include "orv_version.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

namespace orv::tool {

namespace {

namespace fs = std::filesystem;

struct Loaded {
    const cli::PrintingCommands* commands = nullptr;
    std::string problem; // in Portuguese, when commands is nullptr
};

std::vector<fs::path> candidates()
{
    // Starts from the running executable, not the current folder: /usr/bin/orv gives
    // /usr/lib/orv2005/modules/ first, then /usr/bin/. If the link cannot be read, the list is
    // empty.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const fs::path bin = self.parent_path();
    return {bin.parent_path() / "lib" / "orv2005" / "modules" / cli::printingModuleFile, bin / cli::printingModuleFile};
}

Loaded load()
{
    const std::vector<fs::path> paths = candidates();
    std::string searched;
    for (const fs::path& p : paths) {
        std::error_code ec;
        // Only a path with no regular file leads on to the next. The first file found decides: if
        // it fails to load or is rejected, the search ends there.
        if (!fs::is_regular_file(p, ec)) {
            searched += (searched.empty() ? "" : ", ") + p.string();
            continue;
        }
        // Kept loaded for the rest of the process: Qt's own state lives in it.
        void* handle = ::dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            return {nullptr, "o módulo de impressão " + p.string() + " não pôde ser carregado (" +
                                 (why ? why : "erro desconhecido") + ")"};
        }
        auto entry = reinterpret_cast<cli::PrintingEntry>(::dlsym(handle, cli::printingEntryName));
        const cli::PrintingCommands* commands = entry ? entry() : nullptr;
        // Tested before the version, so a foreign library is reported as such and not as a version
        // mismatch.
        if (!commands || !commands->imprime || !commands->critica || !commands->recibo)
            return {nullptr, "o arquivo " + p.string() + " não é o módulo de impressão do ORV 2005"};
        // The version must match the program's character for character.
        if (!commands->version || std::strcmp(commands->version, ORV_VERSION) != 0)
            return {nullptr, "o módulo de impressão " + p.string() + " é da versão " +
                                 (commands->version ? commands->version : "?") + ", e o programa da " + ORV_VERSION};
        return {commands, {}};
    }
    return {nullptr, "o módulo de impressão não foi encontrado (procurado em " +
                         (searched.empty() ? std::string("pasta desconhecida") : searched) + "); reinstale o ORV 2005"};
}

} // namespace

const cli::PrintingCommands* printingCommands(const std::string& command, std::ostream& err)
{
    // A failure is kept as well: later calls do not search again, but repeat the message under
    // their own command name.
    static const Loaded loaded = load();
    if (!loaded.commands)
        err << "orv " << command << ": " << loaded.problem << "\n";
    return loaded.commands;
}

} // namespace orv::tool
