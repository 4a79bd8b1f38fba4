#include "catalogue/catalogue.h"

#include "catalogue/blocks.h"

#include <algorithm>
#include <cctype>

namespace orv::catalogue {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool isBound(Kind k)
{
    return k == Kind::Radio || k == Kind::Check || k == Kind::Edit || k == Kind::Combo || k == Kind::Memo;
}

void collect(const std::vector<Item>& items, std::vector<BoundControl>& out)
{
    for (const Item& i : items) {
        if (isBound(i.kind))
            out.push_back(BoundControl{i.kind, &i.binding, i.kind == Kind::Edit ? i.width : 0, &i, nullptr});
        if (i.kind == Kind::Grid)
            for (const GridRow& r : i.grid.rows)
                for (const Cell& c : r.cells)
                    out.push_back(BoundControl{i.grid.checkCells ? Kind::Check : Kind::Edit, &c.binding,
                                               i.grid.checkCells ? 0 : c.width, nullptr, &c});
        collect(i.children, out);
    }
}

} // namespace

const std::vector<Form>& forms()
{
    using namespace blocks;
    static const std::vector<Form> all = {
        block02(), block03(), block04(), block05(), block06(), block07(), block08(),  block09Unid(), block09Inter(),
        block10(), block11(), block12(), block13(), block14(), block15(), block16(),  block17(),     block18(),
        block19(), block20(), block21(), block22(), block23(), block24(), blockObs(),
    };
    return all;
}

const Form* findForm(std::string_view className)
{
    for (const Form& f : forms())
        if (sameName(f.className, className))
            return &f;
    return nullptr;
}

const Form* formShowingField(std::string_view field, TableId table)
{
    for (const Form& f : forms())
        for (const BoundControl& c : boundControls(f))
            if (c.binding->table == table && sameName(c.binding->field, field))
                return &f;
    return nullptr;
}

const Form* formShowingField(std::string_view field)
{
    // A field name is shown at most once in the whole catalogue, whatever its table.
    for (const Form& f : forms())
        for (const BoundControl& c : boundControls(f))
            if (sameName(c.binding->field, field))
                return &f;
    return nullptr;
}

std::vector<BoundControl> boundControls(const Form& form)
{
    std::vector<BoundControl> out;
    collect(form.items, out);
    return out;
}

} // namespace orv::catalogue
