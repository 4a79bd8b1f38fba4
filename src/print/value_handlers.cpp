/*
 * Decides which printed fields mark answer boxes and supplies the functions that do it. The
 * compact entries of buildTable() are flattened once into a list that handlerKind() searches; the
 * two handler makers return callbacks that get the field's text and may mark boxes or change the
 * text.
 */
#include "print/value_handlers.h"

#include "paradox/names.h"
#include "store/field_runs.h"

#include <algorithm>

namespace orv::print {

namespace {

using paradox::sameName;

// "V030801".."V030806", in the one grammar of runs.
std::vector<std::string> run(const std::string& first, const std::string& last)
{
    return store::expandRun(first, last);
}

struct Entry {
    const char* report;
    HandlerKind kind;
    std::vector<std::vector<std::string>> groups;
};

std::vector<std::string> list(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// A field left out of the runs carries no handler: V030807 lies between two runs of TFrmRepHosp02,
// so handlerKind() answers None for it. The groups only keep the entries short and leave no trace
// in the result.
std::vector<HandledField> buildTable()
{
    using K = HandlerKind;
    // clang-format off
    const std::vector<Entry> entries = {
        {"TFrmRepHosp01", K::Option,   {list({"V031", "V032", "V033", "V034", "V035", "V037", "V037A"})}},
        {"TFrmRepHosp02", K::CheckBox, {run("V030801", "V030806"), run("V030808", "V030816"), run("V030818", "V030825"),
                                        run("V030901", "V030904"), list({"V031101"}), run("V031103", "V031106"),
                                        run("V031301", "V031304"), run("V031501", "V031505"), run("V031601", "V031603")}},
        {"TFrmRepHosp02", K::Option,   {list({"V0310", "V0312", "V0314", "V031701", "V031702", "V0318", "V0319", "V0414"})}},
        {"TFrmRepHosp03", K::CheckBox, {list({"PAR_AMB", "SUS_AMB", "CON_AMB", "PAR_EMG", "SUS_EMG", "CON_EMG"}),
                                        run("V070201", "V070209")}},
        {"TFrmRepHosp03", K::Option,   {list({"V0705A", "V0705B"})}},
        {"TFrmRepHosp12", K::CheckBox, {list({"PAR_DIA", "SUS_DIA", "CON_DIA", "PAR_CIR", "SUS_CIR", "CON_CIR",
                                              "PAR_UTI", "SUS_UTI", "CON_UTI", "PAR_INT", "SUS_INT", "CON_INT"}),
                                        run("V09060401", "V09060404")}},
        {"TFrmRepHosp12", K::Option,   {list({"V090601", "V090602", "V090603"})}},
        {"TFrmRepHosp13", K::CheckBox, {run("V1001", "V1039")}},
    };
    // clang-format on
    std::vector<HandledField> table;
    for (const Entry& e : entries)
        for (const auto& g : e.groups)
            for (const std::string& f : g)
                table.push_back({e.report, f, e.kind});
    return table;
}

} // namespace

const std::vector<HandledField>& handledFields()
{
    static const std::vector<HandledField> table = buildTable();
    return table;
}

HandlerKind handlerKind(std::string_view report, std::string_view field)
{
    // The report name must match exactly, while field names are compared by the rule of
    // sameName(). The first match wins.
    for (const HandledField& h : handledFields())
        if (h.report == report && sameName(h.field, field))
            return h.kind;
    return HandlerKind::None;
}

// The handler keeps plain pointers to the boxes, so they must still exist when it runs. A null box
// is passed over, and if two options share a value both boxes are marked.
report::BeforePrint optionHandler(std::vector<std::pair<std::string, report::AnswerBox*>> options)
{
    return [options = std::move(options)](std::string& text) {
        for (const auto& [value, box] : options)
            if (box && text == value)
                box->mark();
    };
}

report::BeforePrint checkBoxHandler(report::AnswerBox* box)
{
    return [box](std::string& text) {
        if (box && text == "T")
            box->mark();
        // Clears any text, not just "T" and "F", and does so even without a box.
        text.clear();
    };
}

} // namespace orv::print
