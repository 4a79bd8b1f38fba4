// A FieldReader over the data module's open tables: the owner of a name
// through tabelaDoCampo, a named table through findTable.
#pragma once

#include "check/rule.h"
#include "store/data_module.h"

namespace orv::check {

class DataModuleReader : public FieldReader {
public:
    explicit DataModuleReader(store::TDataModuleORV& module) : module_(module) {}
    std::string text(std::string_view field) const override;
    std::string textIn(std::string_view table, std::string_view field) const override;

private:
    store::TDataModuleORV& module_;
};

} // namespace orv::check
