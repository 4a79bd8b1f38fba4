// The data module: the single owner of the ten tables for the whole run.
// It resolves the alias "DB" to the data directory, opens the tables in
// their fixed order, writes every posted record through to disk, and guards
// single fields with the checks that run as a value is entered, asking the
// user through the injected Prompter.
#pragma once

#include "paradox/memory_folder.h"
#include "paradox/table.h"
#include "store/prompter.h"
#include "store/schema.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orv::store {

// The folder that an alias names. The environment is the alias registry:
// ORV_ALIAS_<ALIAS> holds a folder and is used unchanged when set;
// otherwise the alias is registered for this process (setenv) pointing to
// the folder ORV2005 in the user's home.
std::string resolveAlias(std::string_view alias = "DB");

// CNPJ check digits; the text may be masked ("00.000.000/0000-00") or plain.
// nullopt: a character that is neither a digit nor "/", "-", "." (the
// conversion error that callers report as an invalid CNPJ).
std::optional<bool> CNPJValido(std::string_view cnpj);

class TDataModuleORV {
public:
    explicit TDataModuleORV(Prompter& prompter);
    ~TDataModuleORV();
    TDataModuleORV(const TDataModuleORV&) = delete;
    TDataModuleORV& operator=(const TDataModuleORV&) = delete;

    // Resolves the alias "DB" and opens the ten tables in order, with the
    // field checks and the after-post write-through installed. On failure
    // every table is closed again and the Status names the file.
    paradox::Status open();
    paradox::Status open(const std::string& folder); // a given folder instead of the alias
    // Opens the ten tables read only from files held in memory (a received
    // archive), with the same checks of every file; nothing can be posted.
    paradox::Status open(const paradox::MemoryFolder& folder);
    void close();
    bool isOpen() const;
    const std::string& folder() const;
    // What the last open() repaired (an index rebuilt from the data), one
    // sentence per line, to be told once; "" when every table was whole.
    const std::string& notices() const;

    paradox::Table& table(TableId id);
    const paradox::Table& table(TableId id) const;
    paradox::Table& tblCad() { return table(TableId::Cad); }
    paradox::Table& tbl0104() { return table(TableId::T0104); }
    paradox::Table& tbl0511() { return table(TableId::T0511); }
    paradox::Table& tbl0511A() { return table(TableId::T0511A); }
    paradox::Table& tbl1213() { return table(TableId::T1213); }
    paradox::Table& tbl1213A() { return table(TableId::T1213A); }
    paradox::Table& tbl1416() { return table(TableId::T1416); }
    paradox::Table& tbl1720() { return table(TableId::T1720); }
    paradox::Table& tbl2124() { return table(TableId::T2124); }
    paradox::Table& tblOBS() { return table(TableId::Obs); }
    // The table that owns a field name.
    paradox::Table& TabelaDoCampo(std::string_view field);

    // The form type the field checks consult (the session's SessaoTipoForm).
    void setFormType(std::function<std::string()> source);
    std::string formType() const;

    Prompter& prompter() { return prompter_; }

    // The field checks run by default. Bulk loading (orv importa) switches
    // them off, since it has no one to answer their questions.
    void setChecksOn(bool on);
    bool checksOn() const;

private:
    paradox::Status openTables(const std::string& folder,
                               const std::function<paradox::Status(paradox::Table&, const TableSchema&)>& open,
                               bool onDisk);
    Prompter& prompter_;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv::store
