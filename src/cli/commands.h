// The commands of `orv`, each in its own file. `args` holds what follows the
// command word; every command returns its exit status, or usageError after
// saying what is wrong with its arguments.
#pragma once

#include "cli/runner.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::cli {

int instala(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int exporta(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int importa(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int lote(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int critica(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int grava(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `orv lote`'s usage line and its help text.
const char* loteUsage();
const char* loteHelp();
int verifica(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Prints any Paradox table (JSON, or CSV with --csv), reading it from memory.
int tabela(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace orv::cli
