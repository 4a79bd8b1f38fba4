// `orv recibo [PASTA] SAIDA.pdf`: the delivery receipt of the questionnaire
// in the data folder, written as a PDF. Needs Qt's painting, so it lives
// above the core and joins the command table in the program's main.
#pragma once

#include "cli/orv.h"

namespace orv::submit {

int recibo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The table entry of the command.
cli::Command reciboCommand();

} // namespace orv::submit
