/*
 * Prepares the data folder at start-up and tells the clerk what stands in the way. openData
 * creates the folder if it is missing, opens the tables through the data module and answers false
 * when the program must end. warnIfReadOnly comes after a successful openData, since it looks at
 * the tables that are open and at the module's own folder.
 */
#include "app/startup.h"

#include "paradox/files.h"
#include "store/data_module.h"
#include "store/install.h"
#include "store/prompter.h"
#include "store/schema.h"

#include <filesystem>
#include <system_error>

namespace orv::app {

namespace {

const std::string title = "ORV 2005";

const char* const mendAdvice =
    "\n\nRestaure o arquivo a partir de uma cópia de segurança da pasta de dados ou entre em "
    "contato com o ZOLT.\n\nO programa será encerrado.";

// The first start: the folder is made only when the clerk agrees, and what
// could not be made is said in full.
bool createFolder(store::Prompter& prompter, const std::string& folder, const std::string& support)
{
    // A "no" ends the start without a further box, since the clerk has just chosen it.
    if (!prompter.askYesNo(title, "Criar a pasta de dados em " + folder + "?", store::PromptButton::Yes))
        return false;
    store::InstallReport report;
    // The status alone decides the outcome; the report is filled for the call and not read here.
    const paradox::Status s = store::installFolder(folder, support, report);
    if (!s) {
        prompter.error(title, "Não foi possível criar a pasta de dados \"" + folder + "\".\n\n" + s.message() +
                                  "\n\nO programa será encerrado.");
        return false;
    }
    return true;
}

} // namespace

bool openData(store::TDataModuleORV& data, store::Prompter& prompter, const std::string& folder,
              const std::string& support)
{
    // The error_code overloads answer false on failure instead of throwing, so a path that cannot
    // be examined takes the same branch as a missing one.
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        if (!createFolder(prompter, folder, support))
            return false;
    } else if (!std::filesystem::is_directory(folder, ec)) {
        prompter.error(title, "O caminho da pasta de dados \"" + folder +
                                  "\" é um arquivo, não uma pasta.\n\nRenomeie ou mova esse arquivo e abra o programa "
                                  "novamente para criar a pasta de dados.\n\nO programa será encerrado.");
        return false;
    }
    // A folder just created and one found in place both pass through here, so a new installation
    // gets the same checks as an old one.
    paradox::Status s = data.open(folder);
    if (s) {
        // An index rebuilt from its data is told once; the answers are whole.
        if (!data.notices().empty())
            prompter.inform(title, data.notices() + "\n\nNenhuma resposta foi perdida.");
        return true;
    }
    using Code = paradox::Status::Code;
    // Each failure code picks the advice that fits it, and each branch answers false after one
    // box.
    switch (s.code()) {
    case Code::NotFound:
        // The engine names the missing file and where a copy of it may be;
        // installing again refuses to overwrite what is left.
        prompter.error(title, "A instalação do questionário está danificada.\n\n" + s.message() +
                                  "\n\nSem uma cópia, entre em contato com o ZOLT.\n\nO programa será encerrado.");
        return false;
    case Code::Corrupt:
    case Code::SchemaMismatch:
        prompter.error(title, "A instalação do questionário está danificada.\n\n" + s.message() + mendAdvice);
        return false;
    // Nothing is said of damage or of restoring a copy here, as the tables are merely held
    // elsewhere.
    case Code::Locked:
        prompter.error(title, "As tabelas do questionário estão em uso por outro programa; talvez o ORV 2005 já "
                              "esteja aberto.\n\n" +
                                  s.message() + "\n\nO programa será encerrado.");
        return false;
    // Codes without advice of their own still reach the clerk through the engine's message.
    default:
        prompter.error(title, "Não foi possível abrir as tabelas do questionário.\n\n" + s.message() +
                                  "\n\nO programa será encerrado.");
        return false;
    }
}

bool warnIfReadOnly(store::TDataModuleORV& data, store::Prompter& prompter)
{
    const std::string& folder = data.folder();
    bool protectedFolder = !paradox::files::writable(folder);
    // The flag is tested first so that a later writable table cannot clear it: if the second of
    // five is protected, the other three are not tried. Closed tables are passed over.
    for (store::TableId id : store::openOrder())
        if (!protectedFolder && data.table(id).isOpen())
            protectedFolder = !paradox::files::writable(data.table(id).dataPath());
    if (!protectedFolder)
        return false;
    prompter.inform(title, "A pasta de dados \"" + folder +
                               "\" não permite gravação (uma mídia somente para leitura ou uma pasta "
                               "protegida).\n\nO questionário será aberto somente para consulta: nada do que for "
                               "digitado poderá ser gravado.");
    return true;
}

} // namespace orv::app
