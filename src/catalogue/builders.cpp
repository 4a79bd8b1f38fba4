/*
 * Builds the items, cells and rows from which the block forms are declared. Each item builder
 * starts from a default Item, sets its kind and fills in only what that kind uses; those that hold
 * a field go through bind(), and containers take their children by value and move them in. Runs of
 * field names pass from cells() through names() to the shared run expander. A failure there
 * doesn't stop the build: it is added to a process-wide list that can be read once the forms
 * exist.
 */
#include "catalogue/builders.h"

#include "store/field_runs.h"

#include <utility>

namespace orv::catalogue::build {

Binding bind(const std::string& field, store::TableId table, const std::string& name)
{
    // An empty name falls back to the field. The item number is taken from the field even when a
    // separate name is given, so block 13's V1307 is numbered from V13007.
    return Binding{field, name.empty() ? field : name, table, itemNumber(field)};
}

Item edit(const std::string& field, store::TableId table, int width, const std::string& caption)
{
    Item i;
    i.kind = Kind::Edit;
    i.binding = bind(field, table);
    i.width = width;
    i.caption = caption;
    return i;
}

Item check(const std::string& field, store::TableId table, const std::string& caption)
{
    Item i;
    i.kind = Kind::Check;
    i.binding = bind(field, table);
    i.caption = caption;
    return i;
}

Item radio(const std::string& field, store::TableId table, const std::string& caption, std::vector<Choice> choices,
           int columns)
{
    Item i;
    i.kind = Kind::Radio;
    i.binding = bind(field, table);
    i.caption = caption;
    i.choices = std::move(choices);
    i.columns = columns;
    return i;
}

Item combo(const std::string& field, store::TableId table, std::vector<std::string> entries)
{
    Item i;
    i.kind = Kind::Combo;
    i.binding = bind(field, table);
    i.entries = std::move(entries);
    return i;
}

Item memo(const std::string& field, store::TableId table)
{
    Item i;
    i.kind = Kind::Memo;
    i.binding = bind(field, table);
    return i;
}

Item group(const std::string& caption, std::vector<Item> children, int columns)
{
    Item i;
    i.kind = Kind::Group;
    i.caption = caption;
    i.children = std::move(children);
    i.columns = columns;
    return i;
}

Item panel(const std::string& caption, std::vector<Item> children, const std::string& name)
{
    Item i;
    i.kind = Kind::Panel;
    i.caption = caption;
    i.children = std::move(children);
    i.name = name;
    return i;
}

Item row(const std::string& caption, std::vector<Item> boxes)
{
    Item i;
    i.kind = Kind::Row;
    i.caption = caption;
    // Only the number is filled in; the row itself has no field, as its boxes carry their own
    // bindings. An empty row keeps the default number.
    if (!boxes.empty())
        i.binding.number = boxes.front().binding.number;
    i.children = std::move(boxes);
    return i;
}

Item text(const std::string& caption, TextRole role)
{
    Item i;
    i.kind = Kind::Text;
    i.caption = caption;
    i.role = role;
    return i;
}

Item button(const std::string& caption, const std::string& name)
{
    Item i;
    i.kind = Kind::Button;
    i.caption = caption;
    i.name = name;
    return i;
}

Item grid(Grid g)
{
    Item i;
    i.kind = Kind::Grid;
    i.grid = std::move(g);
    return i;
}

Item attendance(const std::string& area, store::TableId table, std::initializer_list<const char*> captions)
{
    const char* prefixes[] = {"PAR_", "SUS_", "CON_"};
    std::vector<Item> boxes;
    int n = 0;
    // Captions pair with the prefixes by position, PAR_, SUS_, CON_, so a list may hold three at
    // most and its order decides which flag a caption sets.
    for (const char* c : captions)
        boxes.push_back(check(prefixes[n++] + area, table, c));
    return group("ATENDIMENTO", std::move(boxes), 3);
}

Cell cell(const std::string& field, store::TableId table, int width, const std::string& name)
{
    return Cell{bind(field, table, name), width};
}

std::vector<std::string> names(const std::string& first, const std::string& last, const std::string& suffix)
{
    std::vector<std::string> out;
    // The suffix goes on both ends before expansion, so the expander sees complete names such as
    // V1421B and V1425B.
    const paradox::Status st = store::expandRun(first + suffix, last + suffix, out);
    if (!st)
        noteFault(st);
    return out;
}

std::vector<paradox::Status>& faults()
{
    // Being local to the function, the list is created on first use, so a fault can be noted
    // however early a form is built.
    static std::vector<paradox::Status> all;
    return all;
}

void noteFault(paradox::Status fault) { faults().push_back(std::move(fault)); }

std::vector<Cell> cells(const std::string& first, const std::string& last, store::TableId table, int width,
                        const std::string& suffix)
{
    std::vector<Cell> out;
    for (const std::string& f : names(first, last, suffix))
        out.push_back(cell(f, table, width));
    return out;
}

std::vector<Cell> cells(std::initializer_list<const char*> fields, store::TableId table, int width)
{
    // For fields that don't form a run: the names are taken as given, so nothing is expanded and
    // no fault can be noted here.
    std::vector<Cell> out;
    for (const char* f : fields)
        out.push_back(cell(f, table, width));
    return out;
}

GridRow gridRow(const std::string& label, std::vector<Cell> cells)
{
    GridRow r;
    r.label = label;
    r.cells = std::move(cells);
    return r;
}

std::vector<Column> plainColumns(std::initializer_list<const char*> headings)
{
    std::vector<Column> out;
    // Group -1 marks a column that belongs to no group.
    for (const char* h : headings)
        out.push_back(Column{h, -1});
    return out;
}

std::vector<Choice> yesNo() { return {{"01 - Sim", "1"}, {"02 - Não", "2"}}; }

} // namespace orv::catalogue::build
