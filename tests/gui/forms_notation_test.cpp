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

TEST_F(NotationTest, NumberBoxesShowAndTakeTheDecimalComma)
{
    gravaQuestionario("S");
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0502", "1.5").isOk());
    ASSERT_TRUE(t.post().isOk());
    abre("S", QStringLiteral("BLOCO 05"));
    EXPECT_EQ(caixa("TFrmBloco05", "V0502")->text(), QStringLiteral("1,5"));

    digita("TFrmBloco05", "V0503", QStringLiteral("2,25"));
    ASSERT_TRUE(w->GravaTabelas());
    EXPECT_TRUE(prompter.shown.empty()) << textos().front();
    EXPECT_EQ(caixa("TFrmBloco05", "V0503")->text(), QStringLiteral("2,25"));
    Disco d = relDisco();
    EXPECT_DOUBLE_EQ(d.t(store::TableId::T0511).asFloat("V0503"), 2.25);
    EXPECT_DOUBLE_EQ(d.t(store::TableId::T0511).asFloat("V0502"), 1.5);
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
    abre(c.tipo, QString::fromUtf8(c.no));
    digita(c.classe, c.campo, QString::fromUtf8(c.digitado));
    EXPECT_FALSE(w->GravaTabelas());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, c.texto);
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RefusalTextTest,
    testing::Values(CasoRecusa{"SalaDeImunizacao", "S", "BLOCO 05", "TFrmBloco05", "V0504", "4-",
                               "O valor \"4-\" não é aceito em Sala de Imunização, bloco 05.\n\nInforme um número: "
                               "somente algarismos, com vírgula para a parte decimal (por exemplo 12 ou 1,5)."},
                    CasoRecusa{"CelulaDaGrade", "H", "BLOCO 06", "TFrmBloco06", "V060405", "1-2",
                               "O valor \"1-2\" não é aceito em Clínica Médica, Número de Consultas Realizadas em "
                               "Março de 2005, Particular, bloco 06.\n\nInforme um número: somente algarismos, com "
                               "vírgula para a parte decimal (por exemplo 12 ou 1,5)."}),
    [](const testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.caso); });

} // namespace
} // namespace orv::test
