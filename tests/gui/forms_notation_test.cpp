// What a clerk reads and types in the boxes of a real block form: numbers
// in the decimal comma, and a malformed value refused in words that name
// the item as the form shows it and say what the box takes.
#include "testing/tree_fixture.h"

namespace orv::test {
namespace {

class NotationTest : public TreeTest {
protected:
    void start(const char* type, const QString& node)
    {
        make(type);
        w->Preenchimento1Click();
        settle();
        click(node);
        prompter.clear();
    }
};

TEST_F(NotationTest, CountBoxesShowAStoredFractionWithTheCommaAndTakeWholeNumbersOnly)
{
    saveQuestionnaire("S");
    paradox::Table& t = data->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0502", "1.5").isOk());
    ASSERT_TRUE(t.post().isOk());
    start("S", QStringLiteral("BLOCO 05"));
    EXPECT_EQ(box("TFrmBloco05", "V0502")->text(), QStringLiteral("1,5"));

    // A comma or a point in a count is refused as it is typed.
    int beeps = 0;
    context->onBeep = [&beeps] { ++beeps; };
    typeIn("TFrmBloco05", "V0503", QStringLiteral("3,"));
    EXPECT_EQ(box("TFrmBloco05", "V0503")->text(), QStringLiteral("3"));
    EXPECT_EQ(beeps, 1);
    ASSERT_TRUE(w->GravaTabelas());
    EXPECT_TRUE(prompter.shown.empty()) << texts().front();
    Disk d = diskReport();
    EXPECT_DOUBLE_EQ(d.t(store::TableId::T0511).asFloat("V0503"), 3);
    EXPECT_DOUBLE_EQ(d.t(store::TableId::T0511).asFloat("V0502"), 1.5);
}

struct RefusalCase {
    const char* caseName;
    const char* type;
    const char* node;
    const char* className;
    const char* field;
    const char* typed;
    const char* text;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.caseName; }

class RefusalTextTest : public NotationTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTextTest, NamesTheItemAsShownAndWhatIsTaken)
{
    const RefusalCase& c = GetParam();
    // A fraction stored before (by an import) and edited by the clerk.
    saveQuestionnaire(c.type);
    paradox::Table& t = data->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString(c.field, "1.5").isOk());
    ASSERT_TRUE(t.post().isOk());
    start(c.type, QString::fromUtf8(c.node));
    ui::TDBEdit* e = box(c.className, c.field);
    ASSERT_TRUE(e);
    e->setFocus();
    e->end(false);
    QTest::keyClicks(e, QString::fromUtf8(c.typed));
    EXPECT_FALSE(w->GravaTabelas());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, c.text);
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
    EXPECT_DOUBLE_EQ(t.asFloat(c.field), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTextTest,
    testing::Values(RefusalCase{"SalaDeImunizacao", "S", "BLOCO 05", "TFrmBloco05", "V0504", "2",
                                "O valor \"1,52\" não é aceito em Sala de Imunização, bloco 05.\n\nInforme um número "
                                "inteiro: somente algarismos (por exemplo 12)."},
                    RefusalCase{"CelulaDaGrade", "H", "BLOCO 06", "TFrmBloco06", "V060405", "7",
                                "O valor \"1,57\" não é aceito em Clínica Médica, Número de Consultas Realizadas em "
                                "Março de 2005, Particular, bloco 06.\n\nInforme um número inteiro: somente "
                                "algarismos (por exemplo 12)."}),
    [](const testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.caseName); });

} // namespace
} // namespace orv::test
