/*
 * Turns a field name into the words a clerk sees beside its box. fieldAsShown finds the form
 * showing the field, fieldCaption walks that form's items depth first, and inGrid composes a table
 * cell's text from its row and column. An empty string doubles as "not found", so a match without
 * any text lets the search go on.
 */
#include "catalogue/field_caption.h"

#include <strings.h>

namespace orv::catalogue {

namespace {

bool sameName(std::string_view a, const std::string& b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string join(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + ", " + b;
}

// The cell's index doubles as its column's index, because short rows fill the leftmost columns.
// Row "Clínica Médica", no group, heading "Dias na Semana" gives "Clínica Médica, Dias na Semana";
// a row without a label falls back to the table's title.
std::string inGrid(const Grid& g, std::string_view field)
{
    for (const GridRow& r : g.rows) {
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            if (!sameName(field, r.cells[c].binding.field))
                continue;
            std::string column;
            if (c < g.columns.size()) {
                const Column& col = g.columns[c];
                const std::string group =
                    col.group >= 0 && col.group < static_cast<int>(g.groups.size()) ? g.groups[col.group].caption : "";
                column = join(group, col.heading);
            }
            return join(r.label.empty() ? g.title : r.label, column);
        }
    }
    return {};
}

// `around`: the caption of the nearest labelled item that holds this one.
std::string inItems(const std::vector<Item>& items, std::string_view field, const std::string& around)
{
    for (const Item& i : items) {
        if (i.kind == Kind::Grid) {
            if (std::string s = inGrid(i.grid, field); !s.empty())
                return s;
            continue;
        }
        const bool bound = i.kind == Kind::Radio || i.kind == Kind::Check || i.kind == Kind::Edit ||
                           i.kind == Kind::Combo || i.kind == Kind::Memo;
        if (bound && sameName(field, i.binding.field))
            return i.caption.empty() ? around : i.caption;
        // Panels do not change the inherited caption; a box without its own caption takes it.
        const std::string here =
            (i.kind == Kind::Row || i.kind == Kind::Group) && !i.caption.empty() ? i.caption : around;
        if (std::string s = inItems(i.children, field, here); !s.empty())
            return s;
    }
    return {};
}

} // namespace

std::string fieldCaption(const Form& form, std::string_view field)
{
    // The block title is the last resort for an uncaptioned box outside any captioned row or
    // group.
    std::string s = inItems(form.items, field, form.title.empty() ? form.header : form.title);
    return s;
}

std::string fieldAsShown(std::string_view field)
{
    const Form* form = formShowingField(field);
    if (!form)
        return std::string(field);
    const std::string caption = fieldCaption(*form, field);
    const std::string block = form->block == "OBS" ? "observações" : "bloco " + form->block;
    return caption.empty() ? std::string(field) + ", " + block : caption + ", " + block;
}

} // namespace orv::catalogue
