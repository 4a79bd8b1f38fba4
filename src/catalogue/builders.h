// Short builders for declaring the block forms as data. Internal to the
// catalogue: the block files read like the questionnaire's own item lists.
#pragma once

#include "catalogue/catalogue.h"
#include "paradox/status.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace orv::catalogue::build {

Binding bind(const std::string& field, store::TableId table, const std::string& name = {});

Item edit(const std::string& field, store::TableId table, int width, const std::string& caption = {});
Item check(const std::string& field, store::TableId table, const std::string& caption);
Item radio(const std::string& field, store::TableId table, const std::string& caption, std::vector<Choice> choices,
           int columns = 1);
Item combo(const std::string& field, store::TableId table, std::vector<std::string> entries);
Item memo(const std::string& field, store::TableId table);
Item group(const std::string& caption, std::vector<Item> children, int columns = 1);
Item panel(const std::string& caption, std::vector<Item> children, const std::string& name = {});
// A labelled line; its item number is the first box's.
Item row(const std::string& caption, std::vector<Item> boxes);
Item text(const std::string& caption, TextRole role = TextRole::Plain);
Item button(const std::string& caption, const std::string& name);
Item grid(Grid g);

// The "ATENDIMENTO" group of three flag check boxes PAR_x, SUS_x, CON_x.
Item attendance(const std::string& area, store::TableId table,
                std::initializer_list<const char*> captions = {"01 - Particular", "02 - SUS", "03 - Convênios"});

Cell cell(const std::string& field, store::TableId table, int width, const std::string& name = {});
// The run of names first..last, each followed by `suffix` ("V1421", "V1425",
// "B": V1421B … V1425B), in the one grammar of runs (store/field_runs.h). A
// bad run gives no names and is noted as a fault of the build.
std::vector<std::string> names(const std::string& first, const std::string& last, const std::string& suffix = {});
// What went wrong while the catalogue was built, in the order met; verify()
// reports the first.
std::vector<paradox::Status>& faults();
void noteFault(paradox::Status fault);
std::vector<Cell> cells(const std::string& first, const std::string& last, store::TableId table, int width,
                        const std::string& suffix = {});
std::vector<Cell> cells(std::initializer_list<const char*> fields, store::TableId table, int width);
GridRow gridRow(const std::string& label, std::vector<Cell> cells);
// Columns without groups, from their headings.
std::vector<Column> plainColumns(std::initializer_list<const char*> headings);
// "01 - Sim" → "1"; "02 - Não" → "2".
std::vector<Choice> yesNo();

} // namespace orv::catalogue::build
