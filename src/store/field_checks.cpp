/*
 * Decides whether a value entered in a field is accepted, refused, or accepted only after the user
 * confirms it. The rules are written as compact rows that share one test among many fields;
 * fieldChecks() expands them to one entry per field, and an index built from that list serves the
 * lookups by table and name. Each of these is built on first use and then kept unchanged, so
 * pointers to entries stay valid. applyCheck() takes one entry and the value, runs the test and
 * speaks to the user through the prompter.
 */
#include "store/field_checks.h"

#include "paradox/names.h"
#include "store/data_module.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::store {

const std::string_view kConfirmQuantityText = "CONFIRMA A QUANTIDADE PARA O ÍTEM INFORMADO ?";
const std::string_view kConfirmOperatorsText = "CONFIRMA O VALOR INFORMADO \r\nPARA O NÚMERO DE OPERADORES ?";

namespace {

// One line of the tables below: a test shared by a list of fields. The list
// is held, not referred to: a braced list's array ends with its statement.
struct Group {
    // Which numbers matter depends on kind: Above reads limit, OutsideYears reads minimum and
    // maximum, and the other kinds read none of them.
    TableId table;
    // The names are views of string literals, which last for the whole run, so copying them into
    // the vector and later into the checks is enough.
    std::vector<std::string_view> fields;
    Reaction reaction;
    CheckKind kind;
    double limit = 0, minimum = 0, maximum = 0;
    bool hospitalOnly = false;
    std::string_view text;
};

// Group is filled by position, so a member added or moved there must be matched here and in the
// two helpers below. The zeros are the unused year bounds.
Group confirm(TableId t, std::initializer_list<std::string_view> fields, double limit,
               std::string_view text = kConfirmQuantityText)
{
    return Group{t, fields, Reaction::Confirm, CheckKind::Above, limit, 0, 0, false, text};
}

// Like confirm(), but the row applies only when the form type is "H"; for other types applyCheck()
// accepts the value without asking.
Group confirmInHospital(TableId t, std::initializer_list<std::string_view> fields, double limit)
{
    return Group{t, fields, Reaction::Confirm, CheckKind::Above, limit, 0, 0, true, kConfirmQuantityText};
}

Group refuseAbove(TableId t, std::initializer_list<std::string_view> fields, double limit, std::string_view text)
{
    return Group{t, fields, Reaction::Refuse, CheckKind::Above, limit, 0, 0, false, text};
}

using enum TableId;

// Quantities asked again when they exceed what is plausible, and codes and
// years refused outright.
const std::vector<Group>& groups()
{
    // The limits are the highest values that pass in silence: in the first row 5 is accepted and 6
    // brings up the question. If a field of one table stood in two rows, the earlier row would
    // win, since the index keeps the first entry it meets.
    static const std::vector<Group> g{
        confirm(T0511, {"V0502", "V0503", "V0504", "V0505", "V0506", "V0507"}, 5),
        confirm(T0511, {"V0508", "V0509", "V0510"}, 10),
        confirm(T0511, {"V060101", "V060102", "V060103", "V060104", "V060105", "V060106", "V060107", "V060108",
                         "V060109"}, 100),
        confirm(T0511, {"V0801", "V0803"}, 10),
        confirm(T0511, {"V0805", "V0807", "V0809", "V0811", "V0813", "V0815", "V0817"}, 5),
        confirm(T0511A, {"V0819", "V0821", "V0823"}, 5),
        confirm(T0511, {"V090101"}, 10),
        confirm(T0511, {"V090102", "V090103", "V090104", "V090105", "V090106"}, 5),
        confirm(T0511, {"V090107"}, 30),
        confirm(T0511, {"V090201", "V090203", "V090205", "V090207"}, 100),
        confirm(T0511, {"V090301", "V090303", "V090403", "V090405", "V090407", "V090409", "V090411"}, 50),
        confirm(T0511A, {"V090413"}, 50),
        confirm(T0511, {"V090501", "V090503", "V090505", "V090507", "V090509", "V090513"}, 500),
        confirmInHospital(T0511, {"V110101", "V110106", "V110108", "V110109", "V110114", "V110116", "V110117",
                                   "V110122", "V110124", "V110125", "V110130", "V110132", "V110133", "V110138",
                                   "V110140", "V110141", "V110146", "V110148", "V110149"}, 50000),
        confirm(T0511, {"V110102", "V110110", "V110118", "V110126", "V110134", "V110142", "V110150"}, 2000),
        confirm(T0511, {"V110103", "V110105", "V110111", "V110113", "V110119", "V110121", "V110127", "V110129",
                         "V110135", "V110137", "V110143", "V110145", "V110151", "V110153", "V110201"}, 10000),
        confirm(T0511, {"V110104", "V110112", "V110120", "V110128", "V110136", "V110144", "V110152"}, 5000),
        confirm(T0511, {"V110107"}, 20000),
        confirm(T1720, {"V1701", "V1706", "V1711", "V1716", "V1721", "V1726", "V1731A", "V1731B", "V1736", "V1741",
                         "V1746", "V1751", "V1756", "V1761", "V1766", "V1771", "V1801", "V1802", "V1803", "V1901",
                         "V1903", "V1905"}, 5),
        confirm(T1720, {"V1907"}, 10),
        confirm(T1720, {"V1911"}, 5),
        confirm(T1720, {"V2001", "V2003"}, 5),
        confirm(T2124, {"V2101", "V2106", "V2111A", "V2111B"}, 3),
        confirm(T2124, {"V2201", "V2203", "V2205", "V2207", "V2212", "V2219", "V2221", "V2232"}, 30),
        confirm(T2124, {"V2214", "V2223", "V2225", "V2227"}, 50),
        confirm(T2124, {"V2301", "V2305", "V2316"}, 10),
        confirm(T2124, {"V2302", "V2303", "V2306", "V2311", "V2312"}, 30),
        confirm(T2124, {"V2304", "V2310"}, 50),
        confirm(T2124, {"V2307", "V2308"}, 100),
        confirm(T2124, {"V2309", "V2314", "V2315"}, 20),
        confirm(T2124, {"V2313"}, 200),
        confirm(T2124, {"V2401", "V2403", "V2409", "V2411", "V2413", "V2420", "V2427", "V2429", "V2431"}, 10),
        confirm(T2124, {"V2405"}, 300),
        confirm(T2124, {"V2407"}, 30),
        confirm(T2124, {"V2415"}, 50),
        confirm(T2124, {"V2422A", "V2422B", "V2436"}, 50),
        confirm(T0104, {"V0309OPE"}, 100, kConfirmOperatorsText),

        Group{T0104, {"V036A", "V036B", "V036C", "V036D", "V036E", "V036F", "V036G", "V036H", "V036I", "V036J"},
              Reaction::Refuse, CheckKind::FormTypeCode, 0, 0, 0, false, "CÓDIGO INVÁLIDO PARA ESTE TIPO DE FORMULÁRIO !!!"},
        Group{T0104, {"V031ANOATIV", "V031ANOSIT"}, Reaction::Refuse, CheckKind::OutsideYears, 0, 1800, 2005, false,
              "ANO INVÁLIDO !!!"},
        Group{T0104, {"V0411"}, Reaction::Refuse, CheckKind::Cnpj, 0, 0, 0, false, "CNPJ INVÁLIDO"},
        refuseAbove(T0104, {"V032"}, 5, "ESFERA ADMINISTRATIVA DEVE SER ENTRE 1 E 5 !!!"),
        refuseAbove(T0104, {"V033"}, 2, "ATENDIMENTO DEVE SER ENTRE 1 E 2 !!!"),
        refuseAbove(T0511, {"V060201"}, 7, "NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!"),
        refuseAbove(T0511, {"V060301"}, 4, "CÓDIGO PARA TURNOS DE FUNCIONAMENTO DEVE SER ENTRE 1 E 4 !!!"),
    };
    return g;
}

std::string upper(std::string_view s) { return paradox::upperCase(s); }

using Key = std::pair<TableId, std::string>;

// Maps a table and an upper-case field name to a position in fieldChecks(). The table is part of
// the key, so equal field names in different tables do not collide.
const std::map<Key, std::size_t>& index()
{
    static const std::map<Key, std::size_t> m = [] {
        std::map<Key, std::size_t> out;
        const auto& all = fieldChecks();
        // emplace() does not overwrite an existing key, which is why the first row for a field
        // prevails.
        for (std::size_t i = 0; i < all.size(); ++i)
            out.emplace(Key{all[i].table, upper(all[i].field)}, i);
        return out;
    }();
    return m;
}

std::string_view trim(std::string_view s)
{
    // The cast is needed because isspace() is undefined for negative values, which accented bytes
    // give where char is signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A code held in a text field is compared as the number it spells.
std::optional<double> numberOf(const paradox::FieldValue& value, const paradox::FieldDef& field)
{
    // Number fields already carry the figure; only the text of other fields has to be parsed.
    if (field.type == paradox::FieldType::Number)
        return value.number;
    const std::string_view t = trim(value.text);
    // Blank text yields no number, and applyCheck() then refuses it. A null value never gets this
    // far.
    if (t.empty())
        return std::nullopt;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars() does not accept a leading plus, so "+5" is read from the 5 on. A lone "+"
    // leaves nothing to parse and gives nullopt.
    if (*b == '+')
        ++b;
    double d = 0;
    const auto r = std::from_chars(b, e, d);
    // The whole text must be consumed: "12A" stops at the A and is rejected. from_chars() ignores
    // the locale, so "1,5" stops at the comma in the same way.
    if (r.ec != std::errc() || r.ptr != e)
        return std::nullopt;
    return d;
}

// Returns false in every case, so that a caller can warn and reject in one return statement.
bool refuse(Prompter& prompter, std::string_view text)
{
    prompter.warn(std::nullopt, std::string(text));
    return false;
}

// The message of a character that is not a digit, worded like the
// platform's own conversion error.
std::string conversionError(std::string_view text)
{
    // Skips the same characters as CNPJValido(), so it names the one that made the conversion
    // fail: "12.3X4/0001-00" reports 'X'. The scan stops at the first such character.
    std::string bad;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '/' && c != '-') {
            bad = c;
            break;
        }
    return "'" + bad + "' não é um valor inteiro válido.";
}

} // namespace

// Both bounds belong to the range, and a form type that is not listed has no restriction on its
// codes.
const std::vector<CodeRange>& codeRanges()
{
    static const std::vector<CodeRange> f{{"H", 100, 141}, {"D", 200, 223}, {"S", 300, 316}};
    return f;
}

const std::vector<FieldCheck>& fieldChecks()
{
    // Flattens the rows in the order they are written, one entry per field. The static vector is
    // never changed afterwards, which keeps the positions in index() and the pointers from
    // fieldCheckFor() valid.
    static const std::vector<FieldCheck> all = [] {
        std::vector<FieldCheck> out;
        for (const Group& g : groups())
            for (std::string_view field : g.fields)
                out.push_back(FieldCheck{g.table, field, g.reaction, g.kind, g.limit, g.minimum, g.maximum,
                                               g.hospitalOnly, g.text});
        return out;
    }();
    return all;
}

// The name is put in upper case as the index keys are, so the lookup ignores case. Null means that
// the field has no check; otherwise the pointer refers to the shared list and must not be freed.
const FieldCheck* fieldCheckFor(TableId table, std::string_view field)
{
    const auto& m = index();
    const auto it = m.find(Key{table, upper(field)});
    return it == m.end() ? nullptr : &fieldChecks()[it->second];
}

// True lets the value into the field and false keeps it out; on every false path the user has
// already been shown a message or a question.
bool applyCheck(const FieldCheck& v, const paradox::FieldDef& field, const paradox::FieldValue& value,
            std::string_view formType, Prompter& prompter)
{
    // A blank passes before any test, so clearing a field never raises a message.
    if (value.null)
        return true;
    if (v.hospitalOnly && formType != "H")
        return true;

    // Handled before the numeric conversion, which would reject a masked text at its punctuation.
    if (v.kind == CheckKind::Cnpj) {
        // There are three outcomes: nullopt reports the offending character as an error, false
        // warns with the row's own text, and true accepts.
        const auto ok = CNPJValido(value.text);
        if (!ok) {
            prompter.error(std::nullopt, conversionError(value.text));
            return false;
        }
        return *ok ? true : refuse(prompter, v.text);
    }

    // A text that is not a number cannot pass a numeric test. Every confirm
    // check guards a number field, which the engine already keeps numeric;
    // the fallback text is for a text field given a confirm row.
    const auto n = numberOf(value, field);
    // A refusing row shows its own text here. A confirming row's text is a question, which would
    // make no sense for something that is not a number.
    if (!n)
        return refuse(prompter, v.reaction == Reaction::Refuse ? v.text : std::string_view("VALOR INVÁLIDO !!!"));
    const double x = *n;

    switch (v.kind) {
    case CheckKind::Above:
        // The limit itself passes: with 50000, the value 50000 is accepted and 50001 goes on to
        // the refusal or the question.
        if (x <= v.limit)
            return true;
        if (v.reaction == Reaction::Refuse)
            return refuse(prompter, v.text);
        // Only an explicit Yes accepts the value; any other answer counts as a rejection.
        return prompter.ask(Prompt{std::nullopt, std::string(v.text), PromptIcon::Information,
                                   {PromptButton::Yes, PromptButton::No}, PromptButton::Yes})
            == PromptButton::Yes;
    case CheckKind::OutsideYears:
        // Both ends are accepted: with 1800 and 2005, those two years pass while 1799 and 2006 are
        // refused.
        return (x >= v.minimum && x <= v.maximum) ? true : refuse(prompter, v.text);
    case CheckKind::FormTypeCode:
        // The same code can pass on one form and fail on another: 210 is accepted for "D", whose
        // range is 200 to 223, but refused for "H", which ends at 141.
        for (const auto& f : codeRanges())
            if (f.formType == formType)
                return (x >= f.minimum && x <= f.maximum) ? true : refuse(prompter, v.text);
        return true; // no range for any other form type
    case CheckKind::Cnpj:
        break;
    }
    return true;
}

} // namespace orv::store
// clang-format on
