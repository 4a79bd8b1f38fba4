#include "app/startup.h"

#include "store/data_module.h"
#include "store/prompter.h"

#include <filesystem>
#include <system_error>

namespace orv::app {

bool abreDados(TDataModuleORV& dados, Prompter& prompter, const std::string& pasta)
{
    const std::string titulo = "ORV 2005";
    std::error_code erro;
    if (!std::filesystem::is_directory(pasta, erro)) {
        prompter.error(titulo, "A pasta de dados \"" + pasta +
                                   "\" não existe.\n\nPara instalar as tabelas do questionário, execute no "
                                   "terminal:\n    orv instala\n\nDepois abra o programa novamente.");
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
