// `orv critica [--assistente] [PASTA]`: runs the consistency check of the
// questionnaire in the data folder as the main window does (or as the
// diskette wizard does, with --assistente), prints the error list in its
// sorted order and rebuilds LISTAGEM.CDS (a copy that cannot be written is
// told on standard error, after the list). Exit 0: no message; 1: messages;
// 2: the check could not run.
#include "check/data_module_reader.h"
#include "check/run.h"
#include "cli/commands.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"

#include <filesystem>
#include <ostream>

namespace orv::cli {

int critica(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool wizard = false;
    std::string folder;
    for (const auto& a : args) {
        if (a == "--assistente") {
            wizard = true;
        } else if (!a.empty() && a[0] == '-') {
            err << "orv critica: opção desconhecida: " << a << "\nuso: orv critica [--assistente] [PASTA]\n";
            return 2;
        } else if (folder.empty()) {
            folder = a;
        } else {
            err << "orv critica: só uma pasta pode ser dada\nuso: orv critica [--assistente] [PASTA]\n";
            return 2;
        }
    }

    // The check asks nothing; should anything ask while the tables are
    // opened, the answer is the one that changes nothing.
    store::QuietPrompter prompter;
    store::TDataModuleORV module(prompter);
    if (folder.empty())
        folder = store::resolveAlias("DB");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "orv critica: pasta de dados não encontrada: " << folder << "\n";
        return 2;
    }
    const paradox::Status opened = module.open(folder);
    if (!opened) {
        err << "orv critica: " << opened.message() << "\n";
        return 2;
    }
    if (module.tblCad().isEmpty()) {
        err << "orv critica: não há questionário em " << folder << "\n";
        return 2;
    }
    const std::string type = module.tblCad().asString("TIPO_FORM");
    module.setFormType([type] { return type; });

    const check::DataModuleReader reader(module);
    check::ErrorList list;
    check::RunOptions options;
    options.origin = wizard ? check::Origin::Wizard : check::Origin::MainWindow;
    options.copyFolder = module.folder().empty() ? folder : module.folder();
    const check::RunResult result = check::runCheck(type, reader, list, options);
    for (const auto& m : list.items())
        out << m << "\n";
    // The list is whole even when its saved copy is not; say so after it.
    if (!result.copyStatus)
        err << "orv critica: " << result.copyStatus.message() << "\n";
    if (!result.status) {
        err << "orv critica: " << result.status.message() << "\n";
        return 2;
    }
    return result.clean ? 0 : 1;
}

} // namespace orv::cli
