// Every way out of the program over real block forms: the same zero guard
// and posting whichever way the clerk leaves, the open box's own check
// before the exit question, and the loss question naming what is lost.
#include "testing/tree_fixture.h"

#include <QAction>
#include <QToolButton>

#include <filesystem>
#include <functional>

namespace orv::test {
namespace {

class ExitTest : public TreeTest {
protected:
    void abreBloco(const char* tipo, const QString& no)
    {
        cria(tipo);
        w->aoEncerrar = [this] { ++encerrou; };
        w->Preenchimento1Click();
        assenta();
        clica(no);
        prompter.clear();
    }
    int encerrou = 0;
};

struct Saida {
    const char* caso;
    std::function<void(app::TFrmPrincipal&)> sai;
};
void PrintTo(const Saida& s, std::ostream* os) { *os << s.caso; }

class EveryWayOutTest : public ExitTest, public testing::WithParamInterface<Saida> {};

TEST_P(EveryWayOutTest, RunsTheZeroGuardSoThatNoZeroIsStored)
{
    abreBloco("S", QStringLiteral("BLOCO 05"));
    digita("TFrmBloco05", "V0504", QStringLiteral("00"));

    GetParam().sai(*w);
    assenta();

    ASSERT_EQ(textos(), (std::vector<std::string>{"Campos com valor ZERO não são permitidos."}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(encerrou, 0);
    EXPECT_EQ(caixa("TFrmBloco05", "V0504")->text(), QString());

    // The clerk leaves again, now without a zero: nothing zero on disk.
    prompter.clear();
    prompter.answer(store::PromptButton::Ok);
    GetParam().sai(*w);
    assenta();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma a saída do Sistema"}));
    EXPECT_EQ(encerrou, 1);
    Disco d = relDisco();
    EXPECT_TRUE(d.t(store::TableId::T0511).isNull("V0504")) << d.t(store::TableId::T0511).asString("V0504");
}

INSTANTIATE_TEST_SUITE_P(Saidas, EveryWayOutTest,
                         testing::Values(Saida{"CaixaDeFechar", [](app::TFrmPrincipal& w) { w.close(); }},
                                         Saida{"AltF4",
                                               [](app::TFrmPrincipal& w) {
                                                   // What the window manager sends for the close box and Alt+F4.
                                                   QCloseEvent e;
                                                   QApplication::sendEvent(w.windowHandle(), &e);
                                               }},
                                         Saida{"Menu", [](app::TFrmPrincipal& w) { w.SairdoSistema1->trigger(); }},
                                         Saida{"Botao", [](app::TFrmPrincipal& w) { w.spExit->click(); }}),
                         [](const testing::TestParamInfo<Saida>& i) { return std::string(i.param.caso); });

TEST_F(ExitTest, ARefusedValueIsToldBeforeTheQuestionAndKeepsTheProgramOnItsBox)
{
    abreBloco("S", QStringLiteral("BLOCO 06"));
    digita("TFrmBloco06", "V060201", QStringLiteral("9"));

    w->spExit->click();
    assenta();

    EXPECT_EQ(textos(), (std::vector<std::string>{"NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(encerrou, 0);
    EXPECT_EQ(QApplication::focusWidget(), caixa("TFrmBloco06", "V060201"));
}

TEST_F(ExitTest, TheLossQuestionNamesTheBlockAndTheItem)
{
    abreBloco("S", QStringLiteral("BLOCO 05"));
    digita("TFrmBloco05", "V0504", QStringLiteral("5"));
    // The data folder taken away under the open tables: the post fails.
    std::filesystem::rename(pasta, pasta + "-fora");

    prompter.answer(store::PromptButton::Ok); // the exit question
    prompter.answer(store::PromptButton::Ok); // the storage error
    prompter.answer(store::PromptButton::No); // stay
    EXPECT_FALSE(w->close());
    ASSERT_EQ(prompter.shown.size(), 3u) << textos().back();
    EXPECT_EQ(prompter.shown[0].text, "Confirma a saída do Sistema");
    EXPECT_EQ(prompter.shown[2].text, "Os dados não gravados do BLOC0 05 - INSTALAÇÃO FÍSICA (Sala de Imunização) "
                                      "serão perdidos. Sair mesmo assim ?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(encerrou, 0);
    std::filesystem::rename(pasta + "-fora", pasta);
}

} // namespace
} // namespace orv::test
