/*
 * Exercises the routines shared over open tables: copying the identification of block 02 in T_CAD
 * to block 04 in T_0104, and closing and reopening a table. The fixture makes both tables as real
 * files with one record each; a test fills them, runs the copy and looks at the target's values,
 * state and status. The copy only edits the target, so the caller must post or cancel afterwards.
 * The last tests destroy tables and build new ones in the same storage, to show that what is
 * remembered for reopening belongs to one table object and not to its address.
 */
#include "store/data_module.h"
#include "store/schema.h"
#include "store/shared_routines.h"
#include "testing/scripted_prompter.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using orv::paradox::State;
using orv::paradox::Table;
using orv::store::TableId;

// Blocks 02 and 04 over real table files, one record each.
struct Identification : ::testing::Test {
    // Declared before the tables so that it is destroyed after them, when they no longer use its
    // files.
    paradox_test::TempDir dir;
    Table cad;
    Table maint;

    void SetUp() override
    {
        // Both files are created before either table is opened.
        for (TableId id : {TableId::Cad, TableId::T0104}) {
            const auto& s = orv::store::tableSchema(id);
            ASSERT_TRUE(Table::create(dir.path, s.def)) << s.name;
        }
        open(cad, TableId::Cad);
        open(maint, TableId::T0104);
    }

    // Leaves the table open on its single posted record, the one that put() later edits. A failed
    // ASSERT returns from this helper only, not from the test that called it.
    void open(Table& t, TableId id)
    {
        const auto& s = orv::store::tableSchema(id);
        ASSERT_TRUE(t.open(dir.path, std::string(s.fileName), &s.def.fields));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "1"));
        ASSERT_TRUE(t.post());
    }

    // Changes only the fields given and posts them, so the table is back in browse state
    // afterwards. The map hands the fields over in name order, not in the order a test lists them.
    static void put(Table& t, const std::map<std::string, std::string>& values)
    {
        ASSERT_TRUE(t.edit());
        for (const auto& [f, v] : values)
            ASSERT_TRUE(t.setString(f, v)) << f;
        ASSERT_TRUE(t.post());
    }
};

// Values are given as text even for V024, which is a number field. V0212, the e-mail, has no
// counterpart in block 04.
const std::map<std::string, std::string> kBlock02{
    {"V021", "Hospital São José"},
    {"V022", "Associação Beneficente São José"},
    {"V023", "Rua das Flores"},
    {"V024", "123"},
    {"V025", "Sala 2"},
    {"V026", "Centro"},
    {"V027", "01310100"},
    {"V028", "11222333000181"},
    {"V029DDD", "11"},
    {"V029TEL", "32221111"},
    {"V0210DDD", "11"},
    {"V0210TEL", "32222222"},
    {"V0211", "São Paulo"},
    {"V0212", "contato@hsj.org.br"},
};

TEST_F(Identification, CopiesEveryIdentificationFieldIntoItsBlock04Field)
{
    put(cad, kBlock02);
    // V032 is a source inside the target table itself; V048 and V0410 have no source in block 02
    // and are filled to show that the copy leaves them alone.
    put(maint, {{"V032", "3"}, {"V048", "SP"}, {"V0410", "07"}});

    ASSERT_TRUE(orv::store::CopiaIdentificacao(cad, maint));

    // The numbering of the two blocks does not run in parallel: V028 goes to V0411 and V0211 to
    // V049, so a target cannot be worked out from its source's number.
    const std::pair<const char*, const char*> expected[] = {
        {"V041", "Hospital São José"},
        {"V042", "Associação Beneficente São José"},
        {"V043", "Rua das Flores"},
        {"V044", "123"},
        {"V045", "Sala 2"},
        {"V046", "Centro"},
        {"V047", "01310100"},
        {"V0411", "11222333000181"},
        {"V0412DDD", "11"},
        {"V0412TEL", "32221111"},
        {"V0413DDD", "11"},
        {"V0413TEL", "32222222"},
        {"V049", "São Paulo"},
        {"V0414", "3"}, // from block 03's own sphere
        {"V048", "SP"},
        {"V0410", "07"}, // state and district untouched
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(maint.asString(field), value) << field;
}

TEST_F(Identification, TargetIsLeftInEditStateAndNothingReachesTheFile)
{
    put(cad, kBlock02);
    ASSERT_TRUE(orv::store::CopiaIdentificacao(cad, maint));
    // The values are in the record being edited, but saving them is left to the caller.
    EXPECT_EQ(maint.state(), State::Edit);

    // Dropping the edit shows that nothing was posted.
    maint.cancel();
    EXPECT_TRUE(maint.isNull("V041"));
    // Posting afterwards writes it.
    ASSERT_TRUE(orv::store::CopiaIdentificacao(cad, maint));
    ASSERT_TRUE(maint.post());
    // A second table object reads the value back, so it comes from the file and not from the first
    // one's record in memory.
    maint.close();
    Table again;
    const auto& s = orv::store::tableSchema(TableId::T0104);
    ASSERT_TRUE(again.open(dir.path, std::string(s.fileName), &s.def.fields));
    EXPECT_EQ(again.asString("V041"), "Hospital São José");
}

TEST_F(Identification, BlankOrZeroNumberKeepsBlock04Number)
{
    // V024 is numeric, so the empty text makes it null while "0" makes it a real zero. Both count
    // as no number, and the 77 already in V044 stays.
    for (const char* source : {"", "0"}) {
        SCOPED_TRACE(std::string("V024 = '") + source + "'");
        auto values = kBlock02;
        values["V024"] = source;
        put(cad, values);
        put(maint, {{"V044", "77"}});
        ASSERT_TRUE(orv::store::CopiaIdentificacao(cad, maint));
        EXPECT_EQ(maint.asString("V044"), "77");
        EXPECT_EQ(maint.asString("V041"), "Hospital São José");
        // The copy left the table in edit; this drops it before the next round's put() starts its
        // own.
        maint.cancel();
    }
}

TEST_F(Identification, EmailIsNotCopiedAndBlankSourcesBlankTheTarget)
{
    put(cad, {{"V021", "Posto"}, {"V0212", "posto@exemplo.br"}});
    put(maint, {{"V042", "Antiga Razão"}, {"V046", "Antigo Bairro"}});
    // Apart from the street number, a blank is copied like any other value, so old block 04 data
    // does not survive next to a new name.
    ASSERT_TRUE(orv::store::CopiaIdentificacao(cad, maint));
    EXPECT_EQ(maint.asString("V041"), "Posto");
    // A blank source field blanks its target: the copy is the whole identification.
    EXPECT_TRUE(maint.isNull("V042"));
    EXPECT_TRUE(maint.isNull("V046"));
    // Searches the whole target record, since the address could have landed in an unexpected
    // field.
    for (const auto& f : maint.fields())
        EXPECT_NE(maint.asString(f.name), "posto@exemplo.br") << f.name;
}

TEST_F(Identification, ClosedTargetIsReportedNotCopied)
{
    put(cad, kBlock02);
    maint.close();
    const orv::paradox::Status st = orv::store::CopiaIdentificacao(cad, maint);
    EXPECT_FALSE(st);
    EXPECT_EQ(st.code(), orv::paradox::Status::Code::WrongState);
    EXPECT_FALSE(st.message().empty());
}

// With the data module's field checks: the block 04 CNPJ is checked as it
// is copied, and a refused one stops the copy there.
TEST(CopiaIdentificacaoChecks, InvalidCnpjIsRefusedAndTheCopyStops)
{
    paradox_test::TempDir dir;
    // The data module opens the full set of tables, so all of them have to exist, not just the two
    // used here.
    for (const auto& s : orv::store::schema())
        ASSERT_TRUE(Table::create(dir.path, s.def)) << s.name;
    orv::test::ScriptedPrompter prompter;
    orv::store::TDataModuleORV dm(prompter);
    ASSERT_TRUE(dm.open(dir.path));
    for (TableId id : {TableId::Cad, TableId::T0104}) {
        Table& t = dm.table(id);
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "1"));
        ASSERT_TRUE(t.post());
    }
    Table& cad = dm.tblCad();
    ASSERT_TRUE(cad.edit());
    ASSERT_TRUE(cad.setString("V021", "Clínica"));
    // The valid ending for these twelve digits is 81. Block 02 takes the wrong number without
    // complaint; it is refused only on reaching V0411.
    ASSERT_TRUE(cad.setString("V028", "11222333000182")); // wrong check digit
    ASSERT_TRUE(cad.setString("V0211", "Recife"));
    ASSERT_TRUE(cad.post());

    const orv::paradox::Status st = orv::store::CopiaIdentificacao(cad, dm.tbl0104());
    EXPECT_EQ(st.code(), orv::paradox::Status::Code::Refused);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.last()->text, "CNPJ INVÁLIDO");
    // Fields set before the refusal keep their new values, so the target is partly copied and a
    // caller has to cancel it rather than post it.
    EXPECT_EQ(dm.tbl0104().asString("V041"), "Clínica");
    EXPECT_TRUE(dm.tbl0104().isNull("V0411"));
    EXPECT_TRUE(dm.tbl0104().isNull("V049")); // after the CNPJ: not reached
}

// Block 02 keeps four characters for a DDD, block 04 two.
struct DddCase {
    const char* name;
    const char* typed;  // block 02's V029DDD
    const char* copied; // block 04's V0412DDD afterwards; nullptr: the copy is refused
};

// Lets the test library print a failing case by its name instead of its raw bytes.
void PrintTo(const DddCase& c, std::ostream* os) { *os << c.name; }

// Joins the two-table fixture to the case list, so each case starts with fresh files.
struct DddCopy : Identification, ::testing::WithParamInterface<DddCase> {};

TEST_P(DddCopy, FitsBlock04OrRefusesTheWholeCopy)
{
    const DddCase& c = GetParam();
    auto values = kBlock02;
    values["V029DDD"] = c.typed;
    put(cad, values);
    // Old values in both fields make a refusal visible: they must still be there afterwards.
    put(maint, {{"V041", "Mantenedora Antiga"}, {"V0412DDD", "99"}});

    const orv::paradox::Status st = orv::store::CopiaIdentificacao(cad, maint);
    if (c.copied) {
        ASSERT_TRUE(st) << st.message();
        EXPECT_EQ(maint.asString("V0412DDD"), c.copied);
        EXPECT_EQ(maint.asString("V041"), "Hospital São José");
        EXPECT_EQ(maint.asString("V0413DDD"), "11"); // the fax's DDD as usual
        return;
    }
    // Unlike a refused CNPJ, a DDD that does not fit is found before the target is touched. The
    // message gives the field, the typed text and the fact that nothing was copied.
    EXPECT_EQ(st.code(), orv::paradox::Status::Code::InvalidValue);
    EXPECT_NE(st.message().find("DDD do Telefone"), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(c.typed), std::string::npos) << st.message();
    EXPECT_NE(st.message().find("Nenhum dado foi copiado"), std::string::npos) << st.message();
    // Nothing half copied: the record is as it was and not even in edit.
    EXPECT_EQ(maint.state(), State::Browse);
    EXPECT_EQ(maint.asString("V041"), "Mantenedora Antiga");
    EXPECT_EQ(maint.asString("V0412DDD"), "99");
}

// Surrounding blanks go first, then leading zeros while more than two characters remain: "0061"
// becomes "61" and "0000" becomes "00". "612" has no zero to drop and is still three long, so it
// is refused rather than cut. A short "8" is copied without padding.
INSTANTIATE_TEST_SUITE_P(Widths, DddCopy,
                         ::testing::Values(DddCase{"TwoDigits", "61", "61"}, DddCase{"OneDigit", "8", "8"},
                                           DddCase{"TrunkPrefix", "061", "61"},
                                           DddCase{"TwoLeadingZeros", "0061", "61"}, DddCase{"Blanks", " 61 ", "61"},
                                           DddCase{"OnlyZeros", "0000", "00"}, DddCase{"ThreeDigits", "612", nullptr},
                                           DddCase{"FourDigits", "1234", nullptr}, DddCase{"Letters", "ab1", nullptr}),
                         [](const ::testing::TestParamInfo<DddCase>& info) { return std::string(info.param.name); });

TEST_F(Identification, OverWideFaxDddIsNamedInTheRefusal)
{
    auto values = kBlock02;
    // The telephone's DDD is still a good 11, so the refusal is due to the fax alone, and V041
    // stays null because the width check comes before any copying.
    values["V0210DDD"] = "5555";
    put(cad, values);
    const orv::paradox::Status st = orv::store::CopiaIdentificacao(cad, maint);
    EXPECT_EQ(st.code(), orv::paradox::Status::Code::InvalidValue);
    EXPECT_NE(st.message().find("DDD do Fax"), std::string::npos) << st.message();
    EXPECT_TRUE(maint.isNull("V041"));
}

TEST_F(Identification, ClosedTableReopensWithItsRecordAndChecks)
{
    put(cad, {{"V021", "Antes de fechar"}});
    int calls = 0;
    // Counts its calls and accepts everything; it is set before the closing to see whether the
    // table keeps it.
    cad.setValidator([&](Table&, const orv::paradox::FieldDef&, const orv::paradox::FieldValue&) {
        ++calls;
        return true;
    });
    orv::store::FechaTabela(cad);
    EXPECT_FALSE(cad.isOpen());
    // AbreTabela is given no folder or file name, so it depends on what is remembered from the
    // time the table was open.
    ASSERT_TRUE(orv::store::AbreTabela(cad));
    ASSERT_TRUE(cad.isOpen());
    EXPECT_EQ(cad.asString("V021"), "Antes de fechar");
    ASSERT_TRUE(cad.edit());
    ASSERT_TRUE(cad.setString("V021", "Depois"));
    // One setString() after the reopening gives exactly one call; a lost validator would leave 0.
    EXPECT_EQ(calls, 1); // the field checks survive the reopening
    // Opening an open table is harmless.
    EXPECT_TRUE(orv::store::AbreTabela(cad));
}

TEST_F(Identification, ReopeningATableNeverClosedHereIsAnError)
{
    // It was never opened, so there is no file to go back to.
    Table other;
    const orv::paradox::Status st = orv::store::AbreTabela(other);
    EXPECT_FALSE(st);
    EXPECT_FALSE(st.message().empty());
}

} // namespace

namespace {

// A table closed here and then destroyed leaves nothing a later table can
// pick up, even one made in the very same storage, at the same address.
TEST_F(Identification, ATableMadeWhereAClosedOneDiedDoesNotReopenItsFile)
{
    cad.close(); // the file is the dying table's alone
    // Raw, suitably aligned bytes let the test choose where each table lives. Placement new does
    // not free or destroy anything, so the destructors are called by hand.
    alignas(Table) unsigned char storage[sizeof(Table)];
    auto* first = new (storage) Table;
    const auto& s = orv::store::tableSchema(TableId::Cad);
    ASSERT_TRUE(first->open(dir.path, std::string(s.fileName), &s.def.fields));
    ASSERT_TRUE(first->isOpen());
    orv::store::FechaTabela(*first);
    first->~Table();

    auto* second = new (storage) Table;
    // The test proves something only if both tables share the address, so this is checked first.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    const orv::paradox::Status st = orv::store::AbreTabela(*second);
    // Memory kept by address would find the first table's file here and open it.
    EXPECT_EQ(st.code(), orv::paradox::Status::Code::WrongState) << st.message();
    EXPECT_FALSE(second->isOpen()) << "opened " << second->dataPath();
    second->~Table();
}

// Identities are never reused, not even by a table in a dead one's storage.
TEST_F(Identification, EveryTableHasItsOwnIdentity)
{
    Table a;
    Table b;
    // Two tables alive together must differ, which is the plain case before the reuse of storage
    // below.
    EXPECT_NE(a.identity(), b.identity());
    alignas(Table) unsigned char storage[sizeof(Table)];
    auto* t = new (storage) Table;
    // The value is copied out, as the table it came from is destroyed on the next line.
    const auto before = t->identity();
    t->~Table();
    t = new (storage) Table;
    EXPECT_NE(t->identity(), before);
    t->~Table();
}

} // namespace
