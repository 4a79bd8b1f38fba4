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
    void openBlock(const char* type, const QString& node)
    {
        make(type);
        w->onEnd = [this] { ++ended; };
        w->Preenchimento1Click();
        settle();
        click(node);
        prompter.clear();
    }
    int ended = 0;
};

struct WayOut {
    const char* caseName;
    std::function<void(app::TFrmPrincipal&)> leave;
};
void PrintTo(const WayOut& s, std::ostream* os) { *os << s.caseName; }

class EveryWayOutTest : public ExitTest, public testing::WithParamInterface<WayOut> {};

TEST_P(EveryWayOutTest, RunsTheZeroGuardSoThatNoZeroIsStored)
{
    openBlock("S", QStringLiteral("BLOCO 05"));
    typeIn("TFrmBloco05", "V0504", QStringLiteral("00"));

    GetParam().leave(*w);
    settle();

    ASSERT_EQ(texts(), (std::vector<std::string>{"Campos com valor ZERO não são permitidos."}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(box("TFrmBloco05", "V0504")->text(), QString());

    // The clerk leaves again, now without a zero: nothing zero on disk.
    prompter.clear();
    prompter.answer(store::PromptButton::Ok);
    GetParam().leave(*w);
    settle();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Confirma a saída do Sistema"}));
    EXPECT_EQ(ended, 1);
    Disk d = diskReport();
    EXPECT_TRUE(d.t(store::TableId::T0511).isNull("V0504")) << d.t(store::TableId::T0511).asString("V0504");
}

INSTANTIATE_TEST_SUITE_P(WaysOut, EveryWayOutTest,
                         testing::Values(WayOut{"CaixaDeFechar", [](app::TFrmPrincipal& w) { w.close(); }},
                                         WayOut{"AltF4",
                                                [](app::TFrmPrincipal& w) {
                                                    // What the window manager sends for the close box and Alt+F4.
                                                    QCloseEvent e;
                                                    QApplication::sendEvent(w.windowHandle(), &e);
                                                }},
                                         WayOut{"Menu", [](app::TFrmPrincipal& w) { w.exitAction->trigger(); }},
                                         WayOut{"Botao", [](app::TFrmPrincipal& w) { w.spExit->click(); }}),
                         [](const testing::TestParamInfo<WayOut>& i) { return std::string(i.param.caseName); });

TEST_F(ExitTest, ARefusedValueIsToldBeforeTheQuestionAndKeepsTheProgramOnItsBox)
{
    openBlock("S", QStringLiteral("BLOCO 06"));
    typeIn("TFrmBloco06", "V060201", QStringLiteral("9"));

    w->spExit->click();
    settle();

    EXPECT_EQ(texts(), (std::vector<std::string>{"NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(QApplication::focusWidget(), box("TFrmBloco06", "V060201"));
}

TEST_F(ExitTest, TheLossQuestionNamesTheBlockAndTheItem)
{
    openBlock("S", QStringLiteral("BLOCO 05"));
    typeIn("TFrmBloco05", "V0504", QStringLiteral("5"));
    // The data folder taken away under the open tables: the post fails.
    std::filesystem::rename(folder, folder + "-fora");

    prompter.answer(store::PromptButton::Ok); // the exit question
    prompter.answer(store::PromptButton::Ok); // the storage error
    prompter.answer(store::PromptButton::No); // stay
    EXPECT_FALSE(w->close());
    ASSERT_EQ(prompter.shown.size(), 3u) << texts().back();
    EXPECT_EQ(prompter.shown[0].text, "Confirma a saída do Sistema");
    EXPECT_EQ(prompter.shown[2].text, "Os dados não gravados do BLOC0 05 - INSTALAÇÃO FÍSICA (Sala de Imunização) "
                                      "serão perdidos. Sair mesmo assim ?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
    std::filesystem::rename(folder + "-fora", folder);
}

} // namespace
} // namespace orv::test
