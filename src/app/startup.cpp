#include "app/startup.h"

#include "store/data_module.h"
#include "store/install.h"
#include "store/prompter.h"

#include <filesystem>
#include <system_error>

namespace orv::app {

namespace {

// The first start: the folder is made only when the clerk agrees, and what
// could not be made is said in full.
bool criaPasta(Prompter& prompter, const std::string& titulo, const std::string& pasta, const std::string& apoio)
{
    if (!prompter.askYesNo(titulo, "Criar a pasta de dados em " + pasta + "?", PromptButton::Yes))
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

bool abreDados(TDataModuleORV& dados, Prompter& prompter, const std::string& pasta, const std::string& apoio)
{
    const std::string titulo = "ORV 2005";
    std::error_code erro;
    if (!std::filesystem::exists(pasta, erro)) {
        if (!criaPasta(prompter, titulo, pasta, apoio))
            return false;
    } else if (!std::filesystem::is_directory(pasta, erro)) {
        prompter.error(titulo, "O caminho da pasta de dados \"" + pasta +
                                   "\" é um arquivo, não uma pasta.\n\nO programa será encerrado.");
        return false;
    }
    paradox::Status s = dados.abre(pasta);
    if (!s) {
        prompter.error(titulo, "Não foi possível abrir as tabelas do questionário.\n\n" + s.message() +
                                   "\n\nO programa será encerrado.");
        return false;
    }
    return true;
}

} // namespace orv::app
