// What a clerk reads and types in the boxes of a real block form: numbers
// in the decimal comma, and a malformed value refused in words that name
// the item as the form shows it and say what the box takes.
#include "testing/tree_fixture.h"

namespace orv::test {
namespace {

class NotationTest : public TreeTest {
protected:
    void abre(const char* tipo, const QString& no)
    {
        cria(tipo);
        w->Preenchimento1Click();
        assenta();
        clica(no);
        prompter.clear();
    }
};

TEST_F(NotationTest, CountBoxesShowAStoredFractionWithTheCommaAndTakeWholeNumbersOnly)
{
    gravaQuestionario("S");
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0502", "1.5").isOk());
    ASSERT_TRUE(t.post().isOk());
    abre("S", QStringLiteral("BLOCO 05"));
    EXPECT_EQ(caixa("TFrmBloco05", "V0502")->text(), QStringLiteral("1,5"));

    // A comma or a point in a count is refused as it is typed.
    int bipes = 0;
    contexto->aoBipar = [&bipes] { ++bipes; };
    digita("TFrmBloco05", "V0503", QStringLiteral("3,"));
    EXPECT_EQ(caixa("TFrmBloco05", "V0503")->text(), QStringLiteral("3"));
    EXPECT_EQ(bipes, 1);
    ASSERT_TRUE(w->GravaTabelas());
    EXPECT_TRUE(prompter.shown.empty()) << textos().front();
    Disco d = relDisco();
    EXPECT_DOUBLE_EQ(d.t(TableId::T0511).asFloat("V0503"), 3);
    EXPECT_DOUBLE_EQ(d.t(TableId::T0511).asFloat("V0502"), 1.5);
}

struct CasoRecusa {
    const char* caso;
    const char* tipo;
    const char* no;
    const char* classe;
    const char* campo;
    const char* digitado;
    const char* texto;
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.caso; }

class RefusalTextTest : public NotationTest, public testing::WithParamInterface<CasoRecusa> {};

TEST_P(RefusalTextTest, NamesTheItemAsShownAndWhatIsTaken)
{
    const CasoRecusa& c = GetParam();
    // A fraction stored before (by an import) and edited by the clerk.
    gravaQuestionario(c.tipo);
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString(c.campo, "1.5").isOk());
    ASSERT_TRUE(t.post().isOk());
    abre(c.tipo, QString::fromUtf8(c.no));
    ui::TDBEdit* e = caixa(c.classe, c.campo);
    ASSERT_TRUE(e);
    e->setFocus();
    e->end(false);
    QTest::keyClicks(e, QString::fromUtf8(c.digitado));
    EXPECT_FALSE(w->GravaTabelas());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, c.texto);
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Error);
    EXPECT_DOUBLE_EQ(t.asFloat(c.campo), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RefusalTextTest,
    testing::Values(CasoRecusa{"SalaDeImunizacao", "S", "BLOCO 05", "TFrmBloco05", "V0504", "2",
                               "O valor \"1,52\" não é aceito em Sala de Imunização, bloco 05.\n\nInforme um número "
                               "inteiro: somente algarismos (por exemplo 12)."},
                    CasoRecusa{"CelulaDaGrade", "H", "BLOCO 06", "TFrmBloco06", "V060405", "7",
                               "O valor \"1,57\" não é aceito em Clínica Médica, Número de Consultas Realizadas em "
                               "Março de 2005, Particular, bloco 06.\n\nInforme um número inteiro: somente "
                               "algarismos (por exemplo 12)."}),
    [](const testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.caso); });

} // namespace
} // namespace orv::test
