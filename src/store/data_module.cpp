/*
 * Opens, guards and closes a fixed set of tables as one unit, whether they come from a disk folder
 * or from files held in memory. Both kinds of opening close what was open and clear the old
 * notices, then hand openTables() a callback that opens one table from their source. openTables()
 * closes everything again at the first failure, and otherwise gives each table a validator. That
 * validator reads the checks flag and the form type when a value arrives, so either may be changed
 * while the tables are open.
 */
#include "store/data_module.h"

#include "store/field_checks.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace orv::store {

namespace fs = std::filesystem;
using paradox::Status;

struct TDataModuleORV::Impl {
    std::array<paradox::Table, 10> tables;
    std::string folder;
    std::function<std::string()> formType;
    bool checks = true;
    bool open = false;
    std::string notices;

    // The enumerator's value is the array index and operator[] does not test it, so TableId values
    // must stay within 0 to 9.
    paradox::Table& at(TableId id) { return tables[static_cast<std::size_t>(id)]; }
};

TDataModuleORV::TDataModuleORV(Prompter& prompter) : prompter_(prompter), d(std::make_unique<Impl>()) {}

TDataModuleORV::~TDataModuleORV() { close(); }

Status TDataModuleORV::open() { return open(resolveAlias("DB")); }

Status TDataModuleORV::open(const std::string& folder)
{
    close();
    d->notices.clear();
    std::error_code ec;
    // With an error_code this test does not throw; a path that cannot be examined is reported like
    // one that does not exist.
    if (!fs::is_directory(folder, ec))
        return Status::error(Status::Code::NotFound,
                             "A pasta de dados \"" + folder +
                                 "\" não existe. Para criar uma instalação, execute: orv instala \"" + folder + "\"");

    return openTables(
        folder, [&](paradox::Table& t, const TableSchema& s) { return t.open(folder, std::string(s.fileName), s.def); },
        true);
}

Status TDataModuleORV::open(const paradox::MemoryFolder& folder)
{
    close();
    d->notices.clear();
    // There is no installation to complete for files in memory, so the false leaves out the
    // installer hint when a table is missing.
    return openTables(
        folder.label(),
        [&](paradox::Table& t, const TableSchema& s) { return t.open(folder, std::string(s.fileName), s.def); }, false);
}

Status TDataModuleORV::openTables(const std::string& folder,
                                  const std::function<Status(paradox::Table&, const TableSchema&)>& open, bool onDisk)
{
    for (TableId id : openOrder()) {
        const TableSchema& s = tableSchema(id);
        paradox::Table& t = d->at(id);
        Status st = open(t, s);
        // One failure undoes the whole opening. The open flag stays false from the earlier
        // close(), and folder() keeps its former value.
        if (!st) {
            for (auto& other : d->tables)
                other.close();
            std::string msg = st.message();
            // NotFound is a table wholly absent, which the installer makes;
            // a missing part of a table says its own remedy.
            if (st.code() == Status::Code::NotFound && onDisk)
                msg += " Para completar a instalação, execute: orv instala \"" + folder + "\"";
            return Status::error(st.code(), msg);
        }
        if (!t.notice().empty())
            d->notices += (d->notices.empty() ? "" : "\n") + t.notice();
        // The lambda keeps this, which holds because the module can be neither copied nor moved. A
        // field without a registered check is accepted.
        t.setValidator([this, id](paradox::Table&, const paradox::FieldDef& f, const paradox::FieldValue& v) {
            if (!d->checks)
                return true;
            const store::FieldCheck* c = store::fieldCheckFor(id, f.name);
            return c == nullptr || store::applyCheck(*c, f, v, formType(), prompter_);
        });
        // Nothing to flush after a post: the engine writes every post through
        // to the disk (fsync and rename) before post() returns.
    }
    d->folder = folder;
    d->open = true;
    return Status::ok();
}

void TDataModuleORV::close()
{
    for (auto& t : d->tables)
        t.close();
    d->open = false;
}

bool TDataModuleORV::isOpen() const { return d->open; }

const std::string& TDataModuleORV::folder() const { return d->folder; }

const std::string& TDataModuleORV::notices() const { return d->notices; }

paradox::Table& TDataModuleORV::table(TableId id) { return d->at(id); }

const paradox::Table& TDataModuleORV::table(TableId id) const { return d->tables[static_cast<std::size_t>(id)]; }

// The store:: prefix picks the free function that maps a field to its table; without it the member
// would be found instead.
paradox::Table& TDataModuleORV::TabelaDoCampo(std::string_view field) { return table(store::TabelaDoCampo(field)); }

void TDataModuleORV::setFormType(std::function<std::string()> source) { d->formType = std::move(source); }

// Without a source the type is an empty string, which matches no form type, so applyCheck() lets
// hospital-only checks and form type codes pass.
std::string TDataModuleORV::formType() const { return d->formType ? d->formType() : std::string(); }

void TDataModuleORV::setChecksOn(bool on) { d->checks = on; }

bool TDataModuleORV::checksOn() const { return d->checks; }

} // namespace orv::store
