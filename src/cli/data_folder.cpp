/*
 * Opens a data folder for a command: it settles the path, sets the field checks before the tables
 * are opened, then takes the form type from the first questionnaire record and passes it to the
 * module.
 */
#include "cli/data_folder.h"

#include <filesystem>

namespace orv::cli {

paradox::Status DataFolder::open(const std::string& folder, const DataFolderOptions& options)
{
    const std::string where = folder.empty() ? store::resolveAlias("DB") : folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(where, ec))
        return paradox::Status::error(paradox::Status::Code::NotFound, "pasta de dados não encontrada: " + where);
    module_.setChecksOn(options.fieldChecks);
    if (paradox::Status opened = module_.open(where); !opened)
        return opened;
    path_ = module_.folder().empty() ? where : module_.folder();
    paradox::Table& cad = module_.tblCad();
    if (cad.isEmpty()) {
        if (options.needsQuestionnaire)
            return paradox::Status::error(paradox::Status::Code::NotFound, "não há questionário em " + where);
        return paradox::Status::ok();
    }
    cad.first();
    formType_ = cad.asString("TIPO_FORM");
    // The lambda carries its own copy of the text, so it does not depend on this object's
    // lifetime.
    module_.setFormType([tipo = formType_] { return tipo; });
    return paradox::Status::ok();
}

} // namespace orv::cli
