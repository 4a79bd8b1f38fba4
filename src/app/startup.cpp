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

const std::string titulo = "ORV 2005";

const char* const mendAdvice =
    "\n\nRestaure o arquivo a partir de uma cópia de segurança da pasta de dados ou entre em "
    "contato com o ZOLT.\n\nO programa será encerrado.";

// The first start: the folder is made only when the clerk agrees, and what
// could not be made is said in full.
bool criaPasta(store::Prompter& prompter, const std::string& pasta, const std::string& apoio)
{
    if (!prompter.askYesNo(titulo, "Criar a pasta de dados em " + pasta + "?", store::PromptButton::Yes))
        return false;
    store::RelatoInstalacao relato;
    const paradox::Status s = store::instalaPasta(pasta, apoio, relato);
    if (!s) {
        prompter.error(titulo, "Não foi possível criar a pasta de dados \"" + pasta + "\".\n\n" + s.message() +
                                   "\n\nO programa será encerrado.");
        return false;
    }
    return true;
}

} // namespace

bool abreDados(store::TDataModuleORV& dados, store::Prompter& prompter, const std::string& pasta,
               const std::string& apoio)
{
    std::error_code erro;
    if (!std::filesystem::exists(pasta, erro)) {
        if (!criaPasta(prompter, pasta, apoio))
            return false;
    } else if (!std::filesystem::is_directory(pasta, erro)) {
        prompter.error(titulo, "O caminho da pasta de dados \"" + pasta +
                                   "\" é um arquivo, não uma pasta.\n\nRenomeie ou mova esse arquivo e abra o programa "
                                   "novamente para criar a pasta de dados.\n\nO programa será encerrado.");
        return false;
    }
    paradox::Status s = dados.open(pasta);
    if (s) {
        // An index rebuilt from its data is told once; the answers are whole.
        if (!dados.notices().empty())
            prompter.inform(titulo, dados.notices() + "\n\nNenhuma resposta foi perdida.");
        return true;
    }
    using Code = paradox::Status::Code;
    switch (s.code()) {
    case Code::NotFound:
        // The engine names the missing file and where a copy of it may be;
        // installing again refuses to overwrite what is left.
        prompter.error(titulo, "A instalação do questionário está danificada.\n\n" + s.message() +
                                   "\n\nSem uma cópia, entre em contato com o ZOLT.\n\nO programa será encerrado.");
        return false;
    case Code::Corrupt:
    case Code::SchemaMismatch:
        prompter.error(titulo, "A instalação do questionário está danificada.\n\n" + s.message() + mendAdvice);
        return false;
    case Code::Locked:
        prompter.error(titulo, "As tabelas do questionário estão em uso por outro programa; talvez o ORV 2005 já "
                               "esteja aberto.\n\n" +
                                   s.message() + "\n\nO programa será encerrado.");
        return false;
    default:
        prompter.error(titulo, "Não foi possível abrir as tabelas do questionário.\n\n" + s.message() +
                                   "\n\nO programa será encerrado.");
        return false;
    }
}

bool warnIfReadOnly(store::TDataModuleORV& dados, store::Prompter& prompter)
{
    const std::string& pasta = dados.folder();
    bool protegida = !paradox::files::writable(pasta);
    for (store::TableId id : store::openOrder())
        if (!protegida && dados.table(id).isOpen())
            protegida = !paradox::files::writable(dados.table(id).dataPath());
    if (!protegida)
        return false;
    prompter.inform(titulo, "A pasta de dados \"" + pasta +
                                "\" não permite gravação (uma mídia somente para leitura ou uma pasta "
                                "protegida).\n\nO questionário será aberto somente para consulta: nada do que for "
                                "digitado poderá ser gravado.");
    return true;
}

} // namespace orv::app
