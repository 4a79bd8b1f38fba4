// The `orv` commands that print, on Qt's offscreen platform (no window
// system needed): the questionnaire, the error report and the delivery
// receipt as PDF files. They make up the printing module that `orv` loads
// only when one of them runs; their usage lines are in the program's table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orv::print::cli {

// `orv imprime [--em-branco] [PASTA] SAIDA.pdf`
int imprime(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `orv critica ... --pdf SAIDA.pdf`: the core check run, then the error
// report of the copy it rebuilt.
int criticaPdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `orv recibo [PASTA] SAIDA.pdf`
int recibo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace orv::print::cli
