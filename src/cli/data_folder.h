// The data folder a command works on: found (the alias DB's folder when none
// is given), opened with the prompter of unattended runs, and, where the
// command needs one, its questionnaire located and its form type set for the
// field checks. Every command that reads or writes the tables starts here.
#pragma once

#include "paradox/status.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"

#include <string>

namespace orv::cli {

struct DataFolderOptions {
    // A folder without a questionnaire is an error ("não há questionário").
    bool needsQuestionnaire = true;
    // The field checks of the data module; bulk loading turns them off.
    bool fieldChecks = true;
};

class DataFolder {
public:
    DataFolder() : module_(prompter_) {}
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // `folder` empty: the alias DB's folder. The Status tells, in Portuguese,
    // a folder that does not exist, a table that does not open or a missing
    // questionnaire; on success T_CAD stands on the questionnaire's record.
    [[nodiscard]] paradox::Status open(const std::string& folder, const DataFolderOptions& options = {});

    store::TDataModuleORV& module() { return module_; }
    // The folder as opened.
    const std::string& path() const { return path_; }
    // TIPO_FORM of the questionnaire ("" without one).
    const std::string& formType() const { return formType_; }
    // What opening repaired, to be told once ("" when every table was whole).
    const std::string& notices() const { return module_.notices(); }

private:
    store::QuietPrompter prompter_;
    store::TDataModuleORV module_;
    std::string path_;
    std::string formType_;
};

} // namespace orv::cli
