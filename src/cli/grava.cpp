// `orv grava [PASTA] DESTINO`: the diskette wizard without windows. Runs the
// wizard's check; with messages prints them, writes nothing and exits 1.
// Otherwise writes the archive of the form type into DESTINO, which must be
// an empty folder, verifies it by reading it back and prints its path.
// Exit 2: DESTINO missing, not empty or not writable, or no questionnaire;
// nothing is left behind.
#include "check/data_module_reader.h"
#include "check/run.h"
#include "cli/commands.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "submit/archive.h"

#include <filesystem>
#include <ostream>

namespace orv::cli {

namespace {

constexpr const char* usageText = "uso: orv grava [PASTA] DESTINO\n";

} // namespace

int grava(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> words;
    for (const auto& a : args) {
        if (!a.empty() && a[0] == '-') {
            err << "orv grava: opção desconhecida: " << a << "\n" << usageText;
            return 2;
        }
        words.push_back(a);
    }
    if (words.empty() || words.size() > 2) {
        err << "orv grava: indique a pasta de destino\n" << usageText;
        return 2;
    }
    const std::string target = words.back();
    std::string folder = words.size() == 2 ? words.front() : store::resolveAlias("DB");

    const submit::TargetCheck where = submit::inspectTarget(target);
    if (where.state == submit::TargetState::NotEmpty) {
        err << "orv grava: O disquete para gravação dos dados deve estar vazio. (" << target << " contém "
            << where.detail << ")\n";
        return 2;
    }
    if (where.state == submit::TargetState::Unreadable) {
        err << "orv grava: a pasta de destino não pode ser lida: " << where.detail << "\n";
        return 2;
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "orv grava: pasta de dados não encontrada: " << folder << "\n";
        return 2;
    }
    store::QuietPrompter prompter;
    store::TDataModuleORV module(prompter);
    const paradox::Status opened = module.open(folder);
    if (!opened) {
        err << "orv grava: " << opened.message() << "\n";
        return 2;
    }
    if (module.tblCad().isEmpty()) {
        err << "orv grava: não há questionário em " << folder << "\n";
        return 2;
    }
    module.tblCad().first();
    const std::string type = module.tblCad().asString("TIPO_FORM");
    module.setFormType([type] { return type; });

    {
        const check::DataModuleReader reader(module);
        check::ErrorList list;
        check::RunOptions options;
        options.origin = check::Origin::Wizard;
        options.copyFolder = module.folder();
        const check::RunResult result = check::runCheck(type, reader, list, options);
        for (const auto& m : list.items())
            out << m << "\n";
        if (!result.copyStatus)
            err << "orv grava: " << result.copyStatus.message() << "\n";
        if (!result.status) {
            err << "orv grava: " << result.status.message() << "\n";
            return 2;
        }
        if (!result.clean) {
            err << "orv grava: o questionário tem erros; nada foi gravado\n";
            return 1;
        }
    }

    // The table files are packed as they lie on disk, with no table open.
    const std::string dataFolder = module.folder();
    module.close();
    const submit::WriteResult written = submit::writeArchive(dataFolder, target, submit::archiveName(type));
    if (!written.ok) {
        err << "orv grava: Não foi possível gravar o disquete. " << written.error << "\n";
        return 2;
    }
    out << written.path << "\n";
    return 0;
}

} // namespace orv::cli
