// `orv recibo [PASTA] SAIDA.pdf`: the delivery receipt of the questionnaire
// in the data folder, written as a PDF.
#include "cli/data_folder.h"
#include "cli/runner.h"
#include "paradox/files.h"
#include "print/cli/commands.h"
#include "print/cli/gui_session.h"
#include "print/rpt_recibo.h"
#include "store/support_folder.h"

#include <ostream>

namespace orv::print::cli {

int recibo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Options are refused before the arguments are counted, so `orv recibo --x` is told about the
    // option and not about a missing file.
    for (const auto& a : args)
        if (!a.empty() && a[0] == '-') {
            err << "orv recibo: opção desconhecida: " << a << "\n";
            return orv::cli::usageError;
        }
    if (args.empty() || args.size() > 2) {
        err << (args.empty() ? "orv recibo: indique o arquivo PDF de saída\n" : "orv recibo: argumentos demais\n");
        return orv::cli::usageError;
    }
    // The last argument is the output; with just one, an empty folder name goes to open.
    const std::string pdf = args.back();
    orv::cli::DataFolder data;
    if (const paradox::Status opened = data.open(args.size() == 2 ? args.front() : std::string()); !opened) {
        err << "orv recibo: " << opened.message() << "\n";
        return 2;
    }

    // Stays alive until the return, so the application exists while the receipt is drawn.
    const GuiSession gui;
    std::string error;
    // On failure the reason comes back in error, and the path is printed only after success.
    if (!receiptPdf(data.module().tblCad(), data.formType(), receiptLogo(store::supportFolder()), pdf, error)) {
        err << "orv recibo: " << error << "\n";
        return 2;
    }
    (paradox::files::isStandardOutput(pdf) ? err : out) << pdf << "\n";
    return 0;
}

} // namespace orv::print::cli
