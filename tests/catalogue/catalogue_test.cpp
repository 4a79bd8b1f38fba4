// The block catalogue against the table schema, and the items whose
// bindings, widths and stored values the forms and the rules depend on.
#include "catalogue/builders.h"
#include "catalogue/catalogue.h"
#include "paradox/names.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::catalogue;

namespace {

// Forms and tables may spell a field in different cases, as with V1252a and V1252A, so names are
// compared in this form.
std::string upper(std::string_view s) { return paradox::upperCase(s); }

// Gives the first field whose name matches without regard to case, or null when the table has
// none. The pointer leads into the schema's own list and owns nothing.
const paradox::FieldDef* schemaField(store::TableId table, std::string_view field)
{
    for (const paradox::FieldDef& f : store::tableSchema(table).def.fields)
        if (upper(f.name) == upper(field))
            return &f;
    return nullptr;
}

// What control() hands back. The form stays null when nothing matched, and the tests look at it or
// at the item before they read further. The binding and item pointers inside the control lead into
// the catalogue.
struct Found {
    const Form* form = nullptr;
    BoundControl control{};
};

// The one control bound to a field on a form; fails the test when there is not exactly one.
Found control(std::string_view formName, std::string_view field)
{
    Found found;
    const Form* form = findForm(formName);
    if (!form) {
        // A fatal assertion can only stand in a function returning void, so the failure is
        // recorded and an empty Found goes back to the caller.
        ADD_FAILURE() << "no form " << formName;
        return found;
    }
    // The loop runs to the end instead of stopping at the first match, so that a field bound twice
    // is noticed; the last match is then the one returned.
    int hits = 0;
    for (const BoundControl& c : boundControls(*form))
        if (upper(c.binding->field) == upper(field)) {
            found.form = form;
            found.control = c;
            ++hits;
        }
    EXPECT_EQ(hits, 1) << formName << " " << field;
    return found;
}

// Fields that exist in the tables and that no block form shows: the
// identification every table repeats, block 01 (entered in the
// identification dialog), block 02's unused copies in T_0104, and the items
// the forms were designed without.
const std::map<store::TableId, std::set<std::string>>& notShown()
{
    static const std::set<std::string> ident = {"NUMCAD", "V012", "V028", "TIPO_FORM"};
    // Works on a copy of the shared names, so what is added for one table does not reach the next.
    auto with = [&](std::initializer_list<const char*> more) {
        std::set<std::string> s = ident;
        s.insert(more.begin(), more.end());
        return s;
    };
    // Each table of the schema needs an entry here, even one with nothing beyond the shared names,
    // because the reader uses at(), which throws on a missing key.
    static const std::map<store::TableId, std::set<std::string>> list = {
        // V028 of T_CAD is block 02's read-only CNPJ.
        {store::TableId::Cad, {"NUMCAD", "V012", "TIPO_FORM", "V013A", "V013B", "V013C", "V013D"}},
        {store::TableId::T0104,
         with({"NR_SEQ",   "V012A",    "V013A", "V013B", "V013C",   "V013D",   "V015",    "V021",
               "V022",     "V023",     "V024",  "V025",  "V026",    "V027",    "V029DDD", "V029TEL",
               "V0210DDD", "V0210TEL", "V0211", "V0212", "V030807", "V030817", "V031102"})},
        {store::TableId::T0511, with({"V0501", "V0701", "V0704", "V090401", "V090402", "V110202"})},
        {store::TableId::T0511A, with({"PAR_CTI", "SUS_CTI", "CON_CTI"})},
        {store::TableId::T1213, ident},
        {store::TableId::T1213A, ident},
        {store::TableId::T1416, ident},
        {store::TableId::T1720, ident},
        {store::TableId::T2124,
         with({"V2111", "V2112", "V2113", "V2114", "V2115", "V2116", "V2117", "V2118", "V2119", "V2120", "V2317"})},
        {store::TableId::Obs, ident},
    };
    return list;
}

} // namespace

// build::faults() is shared by the whole process: names() adds to it when it cannot form a run and
// returns an empty list, and verify() refuses while the fault is there. The test therefore has to
// remove the fault it caused, or later calls of verify() in the same run would be refused too.
TEST(Catalogue, VerifiesSoundAndRefusesABadRunOfNames)
{
    const paradox::Status st = verify();
    EXPECT_TRUE(st) << st.message();
    // Block 12's radiology boxes and block 14's rows read runs as the schema does.
    EXPECT_EQ(build::names("V1252", "V1254", "A"), (std::vector<std::string>{"V1252A", "V1253A", "V1254A"}));
    EXPECT_EQ(build::names("V1421", "V1423", "B"), (std::vector<std::string>{"V1421B", "V1422B", "V1423B"}));
    // Taken before the bad call, so the check is that this call adds exactly one fault.
    const std::size_t before = build::faults().size();
    // A run is given by two numbered ends and a separate suffix. Here each end carries a letter of
    // its own, and the two differ.
    EXPECT_TRUE(build::names("V1252A", "V1254B").empty());
    ASSERT_EQ(build::faults().size(), before + 1);
    EXPECT_NE(build::faults().back().message().find("V1252A..V1254B"), std::string::npos);
    const paradox::Status refused = verify();
    EXPECT_FALSE(refused);
    build::faults().pop_back(); // leave the catalogue as it was built
    EXPECT_TRUE(verify());
}

// Goes from the forms to the schema; the next test goes the other way. Checks on single controls
// do not stop the loop, so one run lists all the bindings that are wrong.
TEST(Catalogue, EveryBoundFieldExistsInTheTableItsFormBinds)
{
    for (const Form& form : forms())
        for (const BoundControl& c : boundControls(form)) {
            EXPECT_NE(schemaField(c.binding->table, c.binding->field), nullptr)
                << form.className << ": " << c.binding->field << " not in "
                << store::tableSchema(c.binding->table).name;
            // A real field is not enough: its table must also be among the form's declared data
            // sources, which a binding alone does not ensure.
            const bool sourced = std::any_of(form.sources.begin(), form.sources.end(),
                                             [&](const DataSource& s) { return s.table == c.binding->table; });
            EXPECT_TRUE(sourced) << form.className << " has no data source for the table of " << c.binding->field;
        }
}

// First turns the forms around into a map from field to the forms showing it, then walks the
// schema against that map. A field added to a table fails here until it is placed on a form or
// listed in notShown(), and a listed field fails once a form shows it.
TEST(Catalogue, EveryTableFieldIsOnExactlyOneFormExceptTheListedOnes)
{
    // The key includes the table because a name can occur in several: V021 is shown from T_CAD,
    // while the V021 of T_0104 must stay off the forms.
    std::map<std::pair<store::TableId, std::string>, std::vector<std::string>> shownOn;
    for (const Form& form : forms())
        for (const BoundControl& c : boundControls(form))
            shownOn[{c.binding->table, upper(c.binding->field)}].push_back(form.className);

    for (const store::TableSchema& table : store::schema()) {
        // at() throws for a table without a list, so a new table cannot pass unnoticed.
        const std::set<std::string>& hidden = notShown().at(table.id);
        for (const paradox::FieldDef& f : table.def.fields) {
            const auto it = shownOn.find({table.id, upper(f.name)});
            const std::size_t count = it == shownOn.end() ? 0 : it->second.size();
            if (hidden.count(upper(f.name)))
                EXPECT_EQ(count, 0u) << table.name << "." << f.name << " is listed as not shown";
            else
                EXPECT_EQ(count, 1u) << table.name << "." << f.name << " should be on exactly one form";
        }
        // The list names only real fields, so that it cannot hide a typo.
        for (const std::string& name : hidden)
            EXPECT_NE(schemaField(table.id, name), nullptr) << name << " listed for " << table.name;
    }
}

// Compares the texts of some forms exactly, an empty title included, then checks the class names
// of the whole set.
TEST(Catalogue, EveryFormIsThereWithItsHeaderAndTitle)
{
    struct Case {
        const char* form;
        const char* block;
        const char* header;
        const char* title;
    };
    const Case cases[] = {
        {"TFrmBloco02", "02", "BLOCO 02 - IDENTIFICAÇÃO DO ESTABELECIMENTO", ""},
        {"TFrmBloco05", "05", "ATENDIMENTO AMBULATORIAL", "BLOC0 05 - INSTALAÇÃO FÍSICA"},
        {"TFrmBloco09Unid", "09", "UNIDADES", ""},
        {"TFrmBloco09Inter", "09", "INTERNAÇÃO", "BLOCO 09 - INTERNAÇÃO"},
        {"TFrmBloco12", "12", "SERVIÇOS DE APOIO À DIAGNOSE E TERAPIA",
         "BLOCO 12 - SERVIÇOS POR ESPECIALIDADES - OFERTAS DE SERVIÇOS"},
        {"TFrmBloco24", "24", "EQUIPAMENTOS", "BLOCO 24 - OUTROS EQUIPAMENTOS EM CONDIÇÕES DE USO"},
        {"TFrmBlocoOBS", "OBS", "OBSERVAÇÕES", "OBSERVAÇÕES"},
    };
    for (const Case& c : cases) {
        const Form* f = findForm(c.form);
        ASSERT_NE(f, nullptr) << c.form;
        EXPECT_EQ(f->block, c.block) << c.form;
        EXPECT_EQ(f->header, c.header) << c.form;
        EXPECT_EQ(f->title, c.title) << c.form;
    }
    std::set<std::string> classes;
    for (const Form& f : forms())
        classes.insert(f.className);
    // Block numbers are padded to two digits, so 3 gives TFrmBloco03. Block 9 is left out because
    // it is split into two forms, Unid and Inter, which the table above covers.
    for (int b = 2; b <= 24; ++b) {
        if (b == 9)
            continue;
        const std::string name = std::string("TFrmBloco") + (b < 10 ? "0" : "") + std::to_string(b);
        EXPECT_TRUE(classes.count(name)) << name;
    }
    // A set keeps one copy of a repeated name, so its size falls below the number of forms when
    // two share a class.
    EXPECT_EQ(classes.size(), forms().size()) << "a form class is declared twice";
}

// Pins where a field is stored, as what kind of control and with what width. Many rows stand on
// either side of a table boundary: V0818 is in T0511 and the next field, V0819, in T0511A. Moving
// such a boundary in the catalogue would read and write the answer in the wrong table.
TEST(Catalogue, BindingsTablesAndWidthsWhereTheFormsDiffer)
{
    struct Case {
        const char* form;
        const char* field;
        store::TableId table;
        Kind kind;
        int width; // 0: no limit
    };
    const Case cases[] = {
        // Block 08: rows 10 to 12 live in the overflow table.
        {"TFrmBloco08", "V0817", store::TableId::T0511, Kind::Edit, 3},
        {"TFrmBloco08", "V0818", store::TableId::T0511, Kind::Edit, 3},
        {"TFrmBloco08", "V0819", store::TableId::T0511A, Kind::Edit, 3},
        {"TFrmBloco08", "V0824", store::TableId::T0511A, Kind::Edit, 3},
        // Block 13: "Engenheiro Clínico" spans both tables, "Geriatra" is all in the second.
        {"TFrmBloco13", "V13133", store::TableId::T1213, Kind::Edit, 4},
        {"TFrmBloco13", "V13137", store::TableId::T1213, Kind::Edit, 4},
        {"TFrmBloco13", "V13138", store::TableId::T1213A, Kind::Edit, 4},
        {"TFrmBloco13", "V13139", store::TableId::T1213A, Kind::Edit, 4},
        {"TFrmBloco13", "V13144", store::TableId::T1213A, Kind::Edit, 4},
        // Block 06: psychiatry's counts overflowed, its offer and days did not.
        {"TFrmBloco06", "V060109", store::TableId::T0511, Kind::Edit, 3},
        {"TFrmBloco06", "V060209", store::TableId::T0511, Kind::Edit, 1},
        {"TFrmBloco06", "V060309", store::TableId::T0511, Kind::Edit, 2},
        {"TFrmBloco06", "V060433", store::TableId::T0511A, Kind::Edit, 6},
        {"TFrmBloco06", "V060432", store::TableId::T0511, Kind::Edit, 6},
        {"TFrmBloco06", "V060501", store::TableId::T0511, Kind::Edit, 7},
        // Attendance flags: block 05's in the first table, the others in the second.
        {"TFrmBloco05", "PAR_AMB", store::TableId::T0511, Kind::Check, 0},
        {"TFrmBloco07", "SUS_EMG", store::TableId::T0511A, Kind::Check, 0},
        {"TFrmBloco09Unid", "CON_UTI", store::TableId::T0511A, Kind::Check, 0},
        {"TFrmBloco09Inter", "PAR_INT", store::TableId::T0511A, Kind::Check, 0},
        // Block 09 units: water treatment and intermediate-care cots overflowed.
        {"TFrmBloco09Unid", "V09060404", store::TableId::T0511A, Kind::Check, 0},
        {"TFrmBloco09Unid", "V090604ESP", store::TableId::T0511A, Kind::Edit, 20},
        {"TFrmBloco09Unid", "V090601", store::TableId::T0511A, Kind::Radio, 0},
        {"TFrmBloco09Unid", "V090106", store::TableId::T0511, Kind::Edit, 3},
        {"TFrmBloco09Unid", "V090107", store::TableId::T0511, Kind::Edit, 0},
        {"TFrmBloco09Unid", "V090412", store::TableId::T0511, Kind::Edit, 4},
        {"TFrmBloco09Unid", "V090413", store::TableId::T0511A, Kind::Edit, 4},
        {"TFrmBloco09Inter", "V090514", store::TableId::T0511, Kind::Edit, 3},
        // Block 10: the rows "Oncologia" and "Outros" overflowed; every cell is a check box.
        {"TFrmBloco10", "V1033", store::TableId::T0511, Kind::Check, 0},
        {"TFrmBloco10", "V1034", store::TableId::T0511A, Kind::Check, 0},
        {"TFrmBloco10", "V1039", store::TableId::T0511A, Kind::Check, 0},
        {"TFrmBloco11", "V110156", store::TableId::T0511, Kind::Edit, 7},
        {"TFrmBloco11", "V110201", store::TableId::T0511, Kind::Edit, 7},
        {"TFrmBloco12", "V1252A", store::TableId::T1213, Kind::Edit, 1},
        {"TFrmBloco12", "V12111", store::TableId::T1213, Kind::Edit, 1},
        // Widths 3 and 4 where the catalogue says so.
        {"TFrmBloco03", "V036A", store::TableId::T0104, Kind::Edit, 3},
        {"TFrmBloco03", "V0309OPE", store::TableId::T0104, Kind::Edit, 3},
        {"TFrmBloco03", "V031ANOATIV", store::TableId::T0104, Kind::Edit, 4},
        {"TFrmBloco03", "V0314AREA", store::TableId::T0104, Kind::Edit, 6},
        {"TFrmBloco03", "V034NAT", store::TableId::T0104, Kind::Edit, 40},
        {"TFrmBloco05", "V0510", store::TableId::T0511, Kind::Edit, 4},
        {"TFrmBloco07", "V070503", store::TableId::T0511, Kind::Edit, 4},
        {"TFrmBloco07", "V070304", store::TableId::T0511, Kind::Edit, 7},
        {"TFrmBloco14", "V1421B", store::TableId::T1416, Kind::Edit, 4},
        {"TFrmBloco16", "V1609", store::TableId::T1416, Kind::Edit, 4},
        {"TFrmBloco17", "V1735B", store::TableId::T1720, Kind::Edit, 4},
        {"TFrmBloco18", "V1803", store::TableId::T1720, Kind::Edit, 3},
        {"TFrmBloco20", "V2004", store::TableId::T1720, Kind::Edit, 4},
        {"TFrmBloco21", "V2115B", store::TableId::T2124, Kind::Edit, 4},
        {"TFrmBloco24", "V2426A", store::TableId::T2124, Kind::Edit, 4},
        // Block 02 in the header table, block 04 in the first.
        {"TFrmBloco02", "V021", store::TableId::Cad, Kind::Edit, 60},
        {"TFrmBloco02", "V024", store::TableId::Cad, Kind::Edit, 6},
        {"TFrmBloco02", "V029DDD", store::TableId::Cad, Kind::Edit, 4},
        {"TFrmBloco02", "V0211", store::TableId::Cad, Kind::Edit, 52},
        {"TFrmBloco04", "V048", store::TableId::T0104, Kind::Combo, 0},
        {"TFrmBloco04", "V0410", store::TableId::T0104, Kind::Edit, 2},
        {"TFrmBloco04", "V0414", store::TableId::T0104, Kind::Radio, 0},
        {"TFrmBlocoOBS", "OBS", store::TableId::Obs, Kind::Memo, 0},
    };
    for (const Case& c : cases) {
        const Found f = control(c.form, c.field);
        // control() has already reported the failure; without a form there is no binding to read,
        // so this row is skipped and the rest still run.
        if (!f.form)
            continue;
        EXPECT_EQ(f.control.binding->table, c.table) << c.form << " " << c.field;
        EXPECT_EQ(f.control.kind, c.kind) << c.form << " " << c.field;
        EXPECT_EQ(f.control.width, c.width) << c.form << " " << c.field;
    }
}

// Finds a button by its caption and compares the value it stores. That value is not simply the
// number printed: "02 a" stores 2A, and "02 - Não" stores 2 without the leading zero. Storing the
// printed form would change what the table holds for the same answer.
TEST(Catalogue, RadioButtonsStoreTheirValuesNotTheirCaptions)
{
    struct Case {
        const char* form;
        const char* field;
        const char* caption;
        const char* value;
    };
    const Case cases[] = {
        {"TFrmBloco03", "V034", "01 -    Adm. Diret Saúde (MS, SES, SMS)", "1"},
        {"TFrmBloco03", "V034", "02 a - Adm. Diret Educação (MEC, SEE, SME)", "2A"},
        {"TFrmBloco03", "V034", "02 b - Adm. Diret outros órgãos (M.MAR.,M.EX.,M.AER., etc.)", "2B"},
        {"TFrmBloco03", "V034", "05 c - Sociedade (Exclusive Econ. Mista)", "5C"},
        {"TFrmBloco03", "V034", "12 - Serviço Social Autônomo (SESI, SESC, ETC.)", "12"},
        {"TFrmBloco03", "V037A", "20 - Sábados ou Domingos", "20"},
        {"TFrmBloco03", "V031702", "02 - Não", "2"},
        {"TFrmBloco07", "V0705A", "01. SIM", "1"},
        {"TFrmBloco07", "V0705B", "04. SIM", "4"},
        {"TFrmBloco07", "V0705B", "05. NÃO", "5"},
        {"TFrmBloco09Unid", "V090603", "01 - Sim", "1"},
        {"TFrmBloco04", "V0414", "05 - Privado sem Fins Lucrativos", "5"},
    };
    for (const Case& c : cases) {
        const Found f = control(c.form, c.field);
        if (!f.form)
            continue;
        // A bound control may come without an item, so the pointer is checked before its choices
        // are read.
        ASSERT_NE(f.control.item, nullptr);
        const std::vector<Choice>& choices = f.control.item->choices;
        // The captions must match exactly, down to the run of spaces in "01 -    Adm.".
        const auto it =
            std::find_if(choices.begin(), choices.end(), [&](const Choice& ch) { return ch.caption == c.caption; });
        ASSERT_NE(it, choices.end()) << c.field << " has no button \"" << c.caption << "\"";
        EXPECT_EQ(it->value, c.value) << c.field << " \"" << c.caption << "\"";
    }
}

// Two buttons with one value could not be told apart once stored, and a value longer than its
// field could not be kept whole. Unlike the table of the previous test, this covers the radio
// groups of all forms.
TEST(Catalogue, RadioValuesAreDistinctAndFitTheirField)
{
    for (const Form& form : forms())
        for (const BoundControl& c : boundControls(form)) {
            if (c.kind != Kind::Radio)
                continue;
            const paradox::FieldDef* field = schemaField(c.binding->table, c.binding->field);
            ASSERT_NE(field, nullptr) << c.binding->field;
            std::set<std::string> values;
            for (const Choice& ch : c.item->choices) {
                // The second part of what insert() returns is false when the value was already in
                // the set.
                EXPECT_TRUE(values.insert(ch.value).second) << c.binding->field << " repeats " << ch.value;
                // The length is compared for text fields only; there 2A needs a size of at least
                // 2.
                if (field->type == paradox::FieldType::Alpha) {
                    EXPECT_LE(static_cast<int>(ch.value.size()), field->size)
                        << c.binding->field << " cannot hold " << ch.value;
                }
            }
            // Counts distinct values, so two buttons that store the same one do not pass as a
            // choice.
            EXPECT_GE(values.size(), 2u) << c.binding->field;
        }
}

TEST(Catalogue, TextBoxesNeverTakeMoreThanTheirFieldHolds)
{
    // A box wider than its text field would lose the rest of what the user typed.
    for (const Form& form : forms())
        for (const BoundControl& c : boundControls(form)) {
            if (c.kind != Kind::Edit)
                continue;
            const paradox::FieldDef* field = schemaField(c.binding->table, c.binding->field);
            ASSERT_NE(field, nullptr) << c.binding->field;
            // Fields of other types may go without a limit, as V090107 does with its width of 0.
            if (field->type != paradox::FieldType::Alpha)
                continue;
            // Zero stands for no limit and would slip through the upper bound below, so it is
            // refused separately.
            EXPECT_GT(c.width, 0) << c.binding->field << " is a text field without a limit";
            EXPECT_LE(c.width, field->size) << form.className << " " << c.binding->field;
        }
}

// Covers how an item's number is read from the name of its field, leaving out the block's two
// digits. A single digit is padded, so V021 gives 01. Of three digits a leading zero is dropped,
// so V13001 gives 01 while V13100 gives 100. With more digits the last two count: V060405 gives
// 05.
TEST(Catalogue, ItemNumberFromFieldName)
{
    struct Case {
        const char* field;
        const char* number;
    };
    // A single closing letter stays, in lower case (V1421B gives 21b), while longer endings such
    // as DDD, TEL and ESP are dropped. A name without an item number, V0 and the empty name
    // included, gives empty text.
    const Case cases[] = {
        {"V0805", "05"},      {"V060405", "05"},    {"V13133", "133"}, {"V1421B", "21b"},  {"V1252a", "52a"},
        {"V1252B", "52b"},    {"V021", "01"},       {"V0211", "11"},   {"V13001", "01"},   {"V13099", "99"},
        {"V13100", "100"},    {"V12100", "100"},    {"V029DDD", "09"}, {"V0210TEL", "10"}, {"V09060401", "01"},
        {"V090604ESP", "04"}, {"V070207ESP", "07"}, {"V0705B", "05b"}, {"V036J", "06j"},   {"V110201", "01"},
        {"PAR_AMB", ""},      {"OBS", ""},          {"NUMCAD", ""},    {"V0", ""},         {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(itemNumber(c.field), c.number) << c.field;
}

// The object name and the number follow different rules and are checked apart: the field V13001
// has the object name V1301 and the number 01.
TEST(Catalogue, ControlsCarryTheirItemNumberAndObjectName)
{
    struct Case {
        const char* form;
        const char* field;
        const char* name;
        const char* number;
    };
    const Case cases[] = {
        // Block 13 names its boxes without the leading zero of items below 100.
        {"TFrmBloco13", "V13001", "V1301", "01"},
        {"TFrmBloco13", "V13099", "V1399", "99"},
        {"TFrmBloco13", "V13100", "V13100", "100"},
        {"TFrmBloco13", "V13133", "V13133", "133"},
        // Block 12's medical radiology is bound with a lower-case letter.
        {"TFrmBloco12", "V1252A", "V1252a", "52a"},
        {"TFrmBloco12", "V1254B", "V1254B", "54b"},
        {"TFrmBloco14", "V1425A", "V1425A", "25a"},
        {"TFrmBloco08", "V0805", "V0805", "05"},
        {"TFrmBloco06", "V060405", "V060405", "05"},
        {"TFrmBloco10", "V1036", "V1036", "36"},
        {"TFrmBloco05", "CON_AMB", "CON_AMB", ""},
    };
    for (const Case& c : cases) {
        // The lookup ignores case, so V1252A finds the control bound as V1252a. The name
        // comparison below does not, and shows which spelling the catalogue uses.
        const Found f = control(c.form, c.field);
        if (!f.form)
            continue;
        EXPECT_EQ(f.control.binding->name, c.name) << c.field;
        EXPECT_EQ(f.control.binding->number, c.number) << c.field;
    }
    // Elsewhere a control's object name is its field, as check-box marking expects.
    for (const Form& form : forms())
        for (const BoundControl& c : boundControls(form))
            if (form.className != "TFrmBloco13") {
                // This comparison minds the case, so a field bound with a lower-case letter needs
                // the same letter in its object name.
                EXPECT_EQ(c.binding->name, c.binding->field) << form.className;
            }
}

// The list of forms has to agree with what opening a form marks. A check box on a form outside the
// list would keep its blank, which is neither T nor F.
TEST(Catalogue, CheckBoxesOnlyWhereOpeningMarksThem)
{
    // Opening a form stores "F" into blank check boxes of blocks 03, 05, 07, 09 and 10 only.
    const std::set<std::string> withChecks = {"TFrmBloco03",     "TFrmBloco05",      "TFrmBloco07",
                                              "TFrmBloco09Unid", "TFrmBloco09Inter", "TFrmBloco10"};
    for (const Form& form : forms()) {
        int checks = 0;
        for (const BoundControl& c : boundControls(form)) {
            if (c.kind != Kind::Check)
                continue;
            ++checks;
            const paradox::FieldDef* field = schemaField(c.binding->table, c.binding->field);
            ASSERT_NE(field, nullptr) << c.binding->field;
            EXPECT_EQ(field->type, paradox::FieldType::Alpha) << c.binding->field << " must hold T or F";
        }
        // Both sides are yes or no, so the test fails in either direction: when a listed form has
        // no check box and when an unlisted one has some.
        EXPECT_EQ(checks > 0, withChecks.count(form.className) == 1) << form.className;
    }
}

// Looks at three controls by name, then counts the flags over the bound controls of all forms. The
// two counts of 1 show that the flagged controls checked by name are the only ones.
TEST(Catalogue, DesignedStatesOfSingleControls)
{
    const Found cnpj = control("TFrmBloco02", "V028");
    ASSERT_NE(cnpj.control.item, nullptr);
    EXPECT_TRUE(cnpj.control.item->readOnly);
    // Room for the 14 digits of a CNPJ without its punctuation.
    EXPECT_EQ(cnpj.control.width, 14);

    const Found manager = control("TFrmBloco03", "V0310");
    ASSERT_NE(manager.control.item, nullptr);
    EXPECT_TRUE(manager.control.item->disabled);

    const Found state = control("TFrmBloco04", "V048");
    ASSERT_NE(state.control.item, nullptr);
    const std::vector<std::string>& uf = state.control.item->entries;
    // Brazil has 26 states and the Federal District. The size is fatal because front() and back()
    // need a list that is not empty.
    ASSERT_EQ(uf.size(), 27u);
    EXPECT_EQ(uf.front(), "AC");
    EXPECT_EQ(uf.back(), "TO");
    EXPECT_TRUE(std::is_sorted(uf.begin(), uf.end()));

    // Nothing else is read-only or designed disabled.
    int readOnly = 0, disabled = 0;
    for (const Form& form : forms())
        for (const BoundControl& c : boundControls(form))
            if (c.item) {
                // A bool adds as 0 or 1, so the sums count flagged controls. A control without an
                // item has no flags to read and is passed over.
                readOnly += c.item->readOnly;
                disabled += c.item->disabled;
            }
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(disabled, 1);
}

// Pins rows by their place in the grid, counted from 0, together with the field of their first
// cell. The field numbers do not give the order: in block 13, row 13 starts with V13097 and row 14
// with V13061. Sorting the rows by field would put the labels out of the order checked here.
TEST(Catalogue, RowsStandInScreenOrderNotFieldOrder)
{
    struct Case {
        const char* form;
        int row; // index among the grid rows of the form's first grid with that label
        const char* label;
        const char* firstField;
    };
    const Case cases[] = {
        {"TFrmBloco13", 6, "Engenheiro Clínico", "V13133"},
        {"TFrmBloco13", 13, "Médico Residente", "V13097"},
        {"TFrmBloco13", 14, "Nutricionista", "V13061"},
        {"TFrmBloco14", 1, "Auxiliar de Laboratório", "V1421B"},
        {"TFrmBloco14", 5, "Técnico de Laboratório", "V1421A"},
        {"TFrmBloco17", 1, "Litotripsor", "V1771"},
        {"TFrmBloco06", 5, "Psiquiatria", "V060109"},
        {"TFrmBloco10", 2, "Oncologia", "V1034"},
        {"TFrmBloco23", 9, "Estetoscópio de Pinard/Doppler fetal", "V2310"},
        {"TFrmBloco24", 3, "Cicladora DPA / DPAC", "V2427"},
    };
    for (const Case& c : cases) {
        const Form* form = findForm(c.form);
        ASSERT_NE(form, nullptr);
        // Only the form's own items are searched, so a grid inside another item would not be
        // found.
        const auto it =
            std::find_if(form->items.begin(), form->items.end(), [](const Item& i) { return i.kind == Kind::Grid; });
        ASSERT_NE(it, form->items.end()) << c.form;
        const std::vector<GridRow>& rows = it->grid.rows;
        // Fatal, since the next lines index this row; the check for empty cells protects front()
        // in the same way.
        ASSERT_LT(static_cast<std::size_t>(c.row), rows.size()) << c.form;
        EXPECT_EQ(rows[c.row].label, c.label) << c.form;
        ASSERT_FALSE(rows[c.row].cells.empty()) << c.form;
        EXPECT_EQ(rows[c.row].cells.front().binding.field, c.firstField) << c.form;
    }
}

TEST(Catalogue, GridRowsFitTheirColumns)
{
    // A stack takes the place of recursion: an item's children are pushed when it is taken off, so
    // a grid is reached at whatever depth it lies. The inner loop empties the stack, which lets
    // the next form start with it.
    std::vector<const Item*> stack;
    for (const Form& form : forms()) {
        for (const Item& i : form.items)
            stack.push_back(&i);
        while (!stack.empty()) {
            const Item* i = stack.back();
            stack.pop_back();
            for (const Item& child : i->children)
                stack.push_back(&child);
            if (i->kind != Kind::Grid)
                continue;
            // A grid without columns would have nowhere to put a cell. The check is fatal and ends
            // the test at the first such grid.
            ASSERT_FALSE(i->grid.columns.empty()) << form.className;
            // A column refers to its group by index, so with two groups the highest allowed is 1.
            // The cast keeps the comparison signed, so a negative index passes instead of becoming
            // a huge number.
            for (const Column& col : i->grid.columns)
                EXPECT_LT(col.group, static_cast<int>(i->grid.groups.size())) << form.className;
            // A row may be shorter than the grid but not longer: under three columns a fourth cell
            // would have no place.
            for (const GridRow& r : i->grid.rows)
                EXPECT_LE(r.cells.size(), i->grid.columns.size()) << form.className << " " << r.label;
        }
    }
}

// Covers three ways of finding a form: by field alone, by field and table, and by class name. A
// failed search gives null in all three, so callers have to test the result.
TEST(Catalogue, LookupByClassAndByField)
{
    struct Case {
        const char* field;
        const char* form; // nullptr: no form shows it
    };
    // The last six rows expect no form: five fields that notShown() lists, and the empty name.
    // V1252A stands here in both cases because the search must not depend on it.
    const Case cases[] = {
        {"V0819", "TFrmBloco08"},
        {"v1252a", "TFrmBloco12"},
        {"V1252A", "TFrmBloco12"},
        {"V13138", "TFrmBloco13"},
        {"PAR_DIA", "TFrmBloco09Unid"},
        {"PAR_INT", "TFrmBloco09Inter"},
        {"V028", "TFrmBloco02"},
        {"OBS", "TFrmBlocoOBS"},
        {"V030815", "TFrmBloco03"},
        {"V030807", nullptr},
        {"V031102", nullptr},
        {"V2317", nullptr},
        {"PAR_CTI", nullptr},
        {"NUMCAD", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const Form* f = formShowingField(c.field);
        if (!c.form) {
            EXPECT_EQ(f, nullptr) << c.field;
        } else {
            // Fatal, because the next line reads through the pointer.
            ASSERT_NE(f, nullptr) << c.field;
            EXPECT_EQ(f->className, c.form) << c.field;
        }
    }
    // With a table: block 02 shows the header's CNPJ, no form shows the copies.
    ASSERT_NE(formShowingField("V028", store::TableId::Cad), nullptr);
    EXPECT_EQ(formShowingField("V028", store::TableId::T0104), nullptr);
    EXPECT_EQ(formShowingField("V021", store::TableId::T0104), nullptr);
    // V0819 is the first of block 08's fields in the second table, so the same name finds nothing
    // under T0511 and a form under T0511A.
    EXPECT_EQ(formShowingField("V0819", store::TableId::T0511), nullptr);
    ASSERT_NE(formShowingField("V0819", store::TableId::T0511A), nullptr);

    ASSERT_NE(findForm("tfrmbloco09unid"), nullptr);
    EXPECT_EQ(findForm("tfrmbloco09unid")->className, "TFrmBloco09Unid");
    // The name must match whole: this is the beginning of two class names and finds neither.
    EXPECT_EQ(findForm("TFrmBloco09"), nullptr);
    EXPECT_EQ(findForm("TFrmBloco25"), nullptr);
}

// An item's beside text is the caption of the neighbour it stands next to. A caption reworded in
// only one of the two places would leave the item without its neighbour, and this test catches
// that.
TEST(Catalogue, ItemsPlacedBesideAnotherNameARealCaption)
{
    for (const Form& form : forms()) {
        // Gathered anew for each form, so a caption on another form does not count as a neighbour.
        std::set<std::string> captions;
        std::vector<const Item*> placed;
        std::vector<const Item*> stack;
        for (const Item& i : form.items)
            stack.push_back(&i);
        while (!stack.empty()) {
            const Item* i = stack.back();
            stack.pop_back();
            captions.insert(i->caption);
            // The captions of single choices count too, so an item can stand beside one button of
            // a radio group.
            for (const Choice& ch : i->choices)
                captions.insert(ch.caption);
            if (!i->beside.empty())
                placed.push_back(i);
            for (const Item& child : i->children)
                stack.push_back(&child);
        }
        // Checked only after the whole form has been walked, because the neighbour may be reached
        // later than the item that names it. Items without a caption add an empty text to the set,
        // but an empty beside is not looked up.
        for (const Item* i : placed)
            EXPECT_TRUE(captions.count(i->beside)) << form.className << ": nothing captioned \"" << i->beside << "\"";
    }
}

// An item that takes several places of a column flow must stand in one:
// elsewhere the extra places would mean nothing and the layout would lie.
TEST(Catalogue, ItemsSpanningPlacesStandInAColumnFlowAndFitTheirColumn)
{
    // Counts the spanning items over all forms, for the last check of the test.
    int spanning = 0;
    for (const Form& form : forms()) {
        std::vector<const Item*> stack;
        for (const Item& i : form.items) {
            // An item at the top of a form has no parent whose columns it could span.
            EXPECT_EQ(i.span, 1) << form.className << ": " << i.caption;
            stack.push_back(&i);
        }
        while (!stack.empty()) {
            const Item* parent = stack.back();
            stack.pop_back();
            // Adds up the places that the children take in the parent's flow. One put beside
            // another child stands outside the flow and takes none, so it must not lengthen the
            // columns.
            int places = 0;
            for (const Item& child : parent->children)
                if (child.beside.empty())
                    places += child.span;
            for (const Item& child : parent->children) {
                stack.push_back(&child);
                EXPECT_GE(child.span, 1) << form.className << ": " << child.caption;
                if (child.span == 1)
                    continue;
                // From here on the child takes more than one place, so its parent must have
                // several columns and the child must stand in the flow itself.
                ++spanning;
                EXPECT_GT(parent->columns, 1) << form.className << ": " << child.caption;
                // Rounds up: 7 places in 2 columns give (7 + 2 - 1) / 2 = 4 for each column, so a
                // span of 4 fits and one of 5 does not. The check above reports without stopping,
                // so max() is needed to avoid a division by zero when the parent has no columns.
                const int perColumn = (places + parent->columns - 1) / std::max(1, parent->columns);
                EXPECT_LE(child.span, perColumn) << form.className << ": " << child.caption;
                EXPECT_TRUE(child.beside.empty()) << form.className << ": " << child.caption;
            }
        }
    }
    // Without a single spanning item the checks in the loop would pass without having tested
    // anything.
    EXPECT_GT(spanning, 0); // block 09's water treatment
}
