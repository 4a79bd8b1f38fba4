/*
 * Holds the block forms as one list and answers lookups on it by class name, tree caption, error
 * location and field. forms() builds the list on first use and keeps it for the life of the
 * process, so the pointers handed out stay valid. Searches go through it in order and return the
 * first match, which makes the order of the list matter wherever two forms could fit. Field
 * lookups and verify() rest on boundControls(), which flattens a form's nested items and grid
 * cells.
 */
#include "catalogue/catalogue.h"

#include "catalogue/blocks.h"
#include "catalogue/builders.h"
#include "paradox/names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orv::catalogue {

namespace {

using paradox::sameName;

// Grid is left out because its cells hold the bindings, and Row because it carries only a number.
bool isBound(Kind k)
{
    return k == Kind::Radio || k == Kind::Check || k == Kind::Edit || k == Kind::Combo || k == Kind::Memo;
}

void collect(const std::vector<Item>& items, std::vector<BoundControl>& out)
{
    for (const Item& i : items) {
        // Stores addresses inside the form, so the result is usable only while that form lives and
        // its items stay put. Only edits have a width; the other kinds report 0.
        if (isBound(i.kind))
            out.push_back(BoundControl{i.kind, &i.binding, i.kind == Kind::Edit ? i.width : 0, &i, nullptr});
        if (i.kind == Kind::Grid)
            for (const GridRow& r : i.grid.rows)
                for (const Cell& c : r.cells)
                    out.push_back(BoundControl{i.grid.checkCells ? Kind::Check : Kind::Edit, &c.binding,
                                               i.grid.checkCells ? 0 : c.width, nullptr, &c});
        // Groups, panels and rows are containers, so their controls turn up here, in declaration
        // order.
        collect(i.children, out);
    }
}

} // namespace

const std::vector<Form>& forms()
{
    using namespace blocks;
    static const std::vector<Form> all = {
        block02(), block03(), block04(), block05(), block06(), block07(), block08(),  block09Unit(), block09Inter(),
        block10(), block11(), block12(), block13(), block14(), block15(), block16(),  block17(),     block18(),
        block19(), block20(), block21(), block22(), block23(), block24(), blockObs(),
    };
    return all;
}

paradox::Status verify()
{
    // Building the forms is what records the faults, so this call must come before the list is
    // checked.
    const std::vector<Form>& all = forms();
    if (!build::faults().empty())
        return build::faults().front();
    for (const Form& form : all)
        for (const BoundControl& c : boundControls(form)) {
            const auto& fields = store::tableSchema(c.binding->table).def.fields;
            const bool known = std::any_of(fields.begin(), fields.end(), [&](const paradox::FieldDef& f) {
                return sameName(f.name, c.binding->field);
            });
            if (!known)
                return paradox::Status::error(paradox::Status::Code::NotFound,
                                              form.className + ": o campo " + c.binding->field +
                                                  " não existe na tabela " +
                                                  std::string(store::tableSchema(c.binding->table).name) + ".");
        }
    return {};
}

const Form* findForm(std::string_view className)
{
    for (const Form& f : forms())
        if (sameName(f.className, className))
            return &f;
    return nullptr;
}

const Form& formOf(std::string_view className)
{
    const Form* f = findForm(className);
    if (!f) {
        // A string_view needn't end in a null, hence the explicit length.
        std::fprintf(stderr, "orv: the block catalogue has no form %.*s\n", static_cast<int>(className.size()),
                     className.data());
        std::abort();
    }
    return *f;
}

std::vector<const Form*> closeOrder()
{
    std::vector<const Form*> out;
    for (const Form& f : forms())
        out.push_back(&f);
    // Forms with equal close order keep their catalogue order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Form* a, const Form* b) { return a->handling.closeOrder < b->handling.closeOrder; });
    return out;
}

bool offers(const Form& form, std::string_view formType)
{
    // Only a one-letter type can match: "S" is found in "HDS" but not in "HD", and an empty or
    // longer type is refused.
    return formType.size() == 1 && form.handling.formTypes.find(formType[0]) != std::string::npos;
}

const Form* formForCaption(std::string_view caption)
{
    // The keys are plain ASCII, so ASCII upper case is enough and leaves
    // the accented letters of a UTF-8 caption untouched.
    const std::string text = paradox::upperCase(caption);
    for (const Form& f : forms()) {
        std::vector<std::string> keys = f.handling.treeKeys;
        // A form without keys is found by its number, as in "BLOCO 13". Left empty, the list would
        // satisfy all_of and the form would match any caption.
        if (keys.empty())
            keys.push_back("BLOCO " + f.block);
        if (std::all_of(keys.begin(), keys.end(),
                        [&](const std::string& k) { return text.find(k) != std::string::npos; }))
            return &f;
    }
    return nullptr;
}

const Form* formForError(std::string_view block, std::string_view tag, std::string_view formType)
{
    for (const Form& f : forms()) {
        if (f.block != block || !offers(f, formType))
            continue;
        // A form without a tag accepts any, so among forms sharing a block a tagged one must come
        // earlier in the list to be reached.
        if (f.handling.errorTag.empty() || sameName(f.handling.errorTag, tag))
            return &f;
    }
    return nullptr;
}

// Needs both table and field to match, and gives null when no form shows the pair.
const Form* formShowingField(std::string_view field, store::TableId table)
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
