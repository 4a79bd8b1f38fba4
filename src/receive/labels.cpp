/*
 * Turns the form catalogue into a lookup from table and field to the label and value labels shown
 * to analysts. The first request walks the items of each form and composes captions from an item
 * and its surroundings; the finished map then stays unchanged while the program runs. A lookup
 * tries that map first, then two fixed labels, then the same field name in other tables, and ends
 * with an empty result.
 */
#include "receive/labels.h"

#include "paradox/names.h"

#include "catalogue/catalogue.h"

#include <map>

namespace orv::receive {

namespace {

using catalogue::Item;
using catalogue::Kind;

std::string upper(std::string_view s) { return paradox::upperCase(s); }

using Key = std::pair<store::TableId, std::string>;

struct Builder {
    std::map<Key, FieldLabels> labels;
    std::string block;

    // Block "05", number "04" and caption "Sala" give "05.04 Sala". Without a number, or with a
    // block code that is not two characters long, just the caption is left.
    std::string labelOf(const catalogue::Binding& b, const std::string& caption) const
    {
        std::string l;
        if (!b.number.empty() && block.size() == 2)
            l = block + "." + b.number;
        if (!caption.empty())
            l += (l.empty() ? "" : " ") + caption;
        return l;
    }

    void put(const catalogue::Binding& b, const std::string& caption, FieldLabels extra = {})
    {
        // The name is upper-cased here and in the lookup, so the two match whatever case the
        // catalogue or the caller uses.
        const Key key{b.table, upper(b.field)};
        // The first item in walking order keeps the field; a later one bound to it is dropped,
        // value labels included.
        if (labels.count(key))
            return;
        extra.label = labelOf(b, caption);
        labels.emplace(key, std::move(extra));
    }

    // `context`: the caption of the row or group the item stands in.
    void walk(const Item& item, const std::string& context)
    {
        switch (item.kind) {
        case Kind::Radio: {
            FieldLabels f;
            for (const auto& c : item.choices)
                f.values.emplace_back(c.value, c.caption);
            put(item.binding, item.caption.empty() ? context : item.caption, std::move(f));
            break;
        }
        case Kind::Check: {
            FieldLabels f;
            f.values = {{"T", "Marcado"}, {"F", "Não marcado"}};
            std::string caption = item.caption;
            // Context "Leitos" and caption "UTI" give "Leitos - UTI"; a caption equal to its
            // context is not doubled.
            if (!context.empty() && caption != context)
                caption = caption.empty() ? context : context + " - " + caption;
            put(item.binding, caption, std::move(f));
            break;
        }
        case Kind::Edit:
        case Kind::Combo:
        case Kind::Memo:
            put(item.binding, item.caption.empty() ? context
                              : context.empty()    ? item.caption
                                                   : context + " - " + item.caption);
            break;
        case Kind::Grid:
            for (const auto& row : item.grid.rows)
                for (std::size_t c = 0; c < row.cells.size(); ++c) {
                    std::string caption = row.label;
                    // Row "Leitos" under group "Existentes" and heading "SUS" gives "Leitos -
                    // Existentes SUS". A cell beyond the last column keeps the row label alone,
                    // and a group index out of range, such as -1, adds no group caption.
                    if (c < item.grid.columns.size()) {
                        const auto& col = item.grid.columns[c];
                        std::string heading = col.heading;
                        if (col.group >= 0 && static_cast<std::size_t>(col.group) < item.grid.groups.size())
                            heading = item.grid.groups[static_cast<std::size_t>(col.group)].caption +
                                      (heading.empty() ? "" : " " + heading);
                        if (!heading.empty())
                            caption += (caption.empty() ? "" : " - ") + heading;
                    }
                    FieldLabels f;
                    if (item.grid.checkCells)
                        f.values = {{"T", "Marcado"}, {"F", "Não marcado"}};
                    put(row.cells[c].binding, caption, std::move(f));
                }
            break;
        case Kind::Row:
            for (const Item& child : item.children)
                walk(child, item.caption);
            break;
        case Kind::Group:
        case Kind::Panel:
            // A group lends its caption to an only child; with several children, or in a panel,
            // they start with an empty context. The context received from outside is not passed
            // down.
            for (const Item& child : item.children)
                walk(child, item.kind == Kind::Group && item.children.size() == 1 ? item.caption : std::string());
            break;
        default:
            break;
        }
    }
};

const std::map<Key, FieldLabels>& all()
{
    // Built once, on first use; callers may keep references into it because nothing alters it
    // afterwards.
    static const std::map<Key, FieldLabels> map = [] {
        Builder b;
        for (const catalogue::Form& form : catalogue::forms()) {
            b.block = form.block;
            for (const Item& item : form.items)
                b.walk(item, {});
        }
        return std::move(b.labels);
    }();
    return map;
}

} // namespace

const FieldLabels& fieldLabels(store::TableId table, std::string_view field)
{
    static const FieldLabels none;
    // The identification every table repeats, which no form shows as an item.
    static const FieldLabels numcad{"Número cadastral", {}};
    static const FieldLabels formType{"Tipo de formulário",
                                      {{"H", "Hospitalar"}, {"D", "Diagnose"}, {"S", "Simplificado"}}};
    const std::string name = upper(field);
    const auto& map = all();
    if (const auto it = map.find(Key{table, name}); it != map.end())
        return it->second;
    // Tested after the map, so a form showing the field in this table wins, and before the search
    // below, which could answer with another table's label.
    if (name == "NUMCAD")
        return numcad;
    if (name == "TIPO_FORM")
        return formType;
    // A copy of a field that a form shows in another table (V012, V028, block 02 in T_0104).
    for (const store::TableSchema& t : store::schema())
        if (const auto it = map.find(Key{t.id, name}); it != map.end())
            return it->second;
    return none;
}

} // namespace orv::receive
