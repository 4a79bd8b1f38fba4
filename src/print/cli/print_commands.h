// The `orv` commands that print, on Qt's offscreen platform (no window
// system needed): the questionnaire and the error report as PDF files.
#pragma once

#include "cli/orv.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::print::cli {

// `orv imprime [--em-branco] [PASTA] SAIDA.pdf`
int imprime(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `orv critica [PASTA] [--assistente] [--pdf SAIDA.pdf]`: the core check run,
// and with --pdf the error report of the copy it rebuilt.
int criticaPdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The core commands with these joined: `critica` learns --pdf, `imprime`
// follows it.
std::vector<orv::cli::Command> commandsWithPrinting();

} // namespace orv::print::cli
