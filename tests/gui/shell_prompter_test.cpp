// The program's message boxes as the clerk sees them: caption, icon, the
// buttons in Portuguese, the button Enter picks and the answer of a box
// closed without a choice.
#include "testing/shell_fixture.h"

#include "ui/prompter_qt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace orv::test {
namespace {

using ui::QtPrompter;

// Keeps the last box described, so the cases are built with the same calls
// the program makes.
class Guarda : public store::Prompter {
public:
    store::Prompt ultimo;
    store::PromptButton ask(const store::Prompt& p) override
    {
        ultimo = p;
        return p.defaultButton;
    }
};

// Only the application is needed; no data folder.
class PrompterTest : public testing::Test {
protected:
    void SetUp() override { aplicacao(); }
};

struct CasoCaixa {
    const char* caso;
    std::function<void(store::Prompter&)> mostra;
    const char* legenda;
    QMessageBox::Icon icone;
    QStringList botoes; // in the box's order
    const char* padrao; // text of the default button
    store::PromptButton semEscolha;
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoCaixa& c, std::ostream* os) { *os << c.caso; }

class BoxLookTest : public PrompterTest, public testing::WithParamInterface<CasoCaixa> {};

TEST_P(BoxLookTest, CaptionIconButtonsAndDefault)
{
    const CasoCaixa& c = GetParam();
    Guarda g;
    c.mostra(g);
    std::unique_ptr<QMessageBox> box = QtPrompter::criaCaixa(g.ultimo);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.legenda));
    EXPECT_EQ(box->icon(), c.icone);
    QStringList textos;
    for (QAbstractButton* b : box->buttons())
        textos << b->text();
    textos.sort();
    QStringList esperados = c.botoes;
    esperados.sort();
    EXPECT_EQ(textos, esperados);
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.padrao));
    EXPECT_EQ(QtPrompter::resposta(*box, g.ultimo), c.semEscolha);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxLookTest,
    testing::Values(CasoCaixa{"PerguntaDaIdentificacao",
                              [](store::Prompter& p) {
                                  p.askYesNo(std::string("CONFIRMAÇÃO"),
                                             "CONFIRMA O VALOR INFORMADO \r\nPARA O TOTAL DE TERCEIRIZAÇÕES ?",
                                             store::PromptButton::No);
                              },
                              "CONFIRMAÇÃO",
                              QMessageBox::Question,
                              {"&Sim", "&Não"},
                              "&Não",
                              store::PromptButton::No},
                    CasoCaixa{"GuardaDeZeros",
                              [](store::Prompter& p) {
                                  p.error(std::string("ZOLT - ORV 2005"), "Campos com valor ZERO não são permitidos.");
                              },
                              "ZOLT - ORV 2005",
                              QMessageBox::Critical,
                              {"OK"},
                              "OK",
                              store::PromptButton::Ok},
                    CasoCaixa{"MensagemSimples",
                              [](store::Prompter& p) {
                                  p.inform(std::string("ORV 2005"), "TIPO DE FORMULÁRIO É OBRIGATÓRIO !!!");
                              },
                              "ORV 2005",
                              QMessageBox::Information,
                              {"OK"},
                              "OK",
                              store::PromptButton::Ok},
                    CasoCaixa{"ConfirmacaoDeCampo",
                              [](store::Prompter& p) {
                                  p.ask(store::Prompt{std::nullopt,
                                                      "CONFIRMA O VALOR ?",
                                                      store::PromptIcon::Information,
                                                      {store::PromptButton::Yes, store::PromptButton::No},
                                                      store::PromptButton::Yes});
                              },
                              "Confirmação",
                              QMessageBox::Information,
                              {"&Sim", "&Não"},
                              "&Sim",
                              store::PromptButton::No},
                    CasoCaixa{"RecusaDeCampoSemLegenda",
                              [](store::Prompter& p) { p.warn(std::nullopt, "VALOR INVÁLIDO !!!"); },
                              "ORV 2005",
                              QMessageBox::Warning,
                              {"OK"},
                              "OK",
                              store::PromptButton::Ok},
                    CasoCaixa{"ConsultaDeSaida",
                              [](store::Prompter& p) {
                                  p.ask(store::Prompt{std::string("ORV 2005"),
                                                      "Confirma a saída do Sistema",
                                                      store::PromptIcon::Question,
                                                      {store::PromptButton::Ok, store::PromptButton::Cancel},
                                                      store::PromptButton::Ok});
                              },
                              "ORV 2005",
                              QMessageBox::Question,
                              {"OK", "Cancelar"},
                              "OK",
                              store::PromptButton::Cancel}),
    [](const testing::TestParamInfo<CasoCaixa>& i) { return std::string(i.param.caso); });

TEST_F(PrompterTest, LineBreaksOfTheTextsAreKept)
{
    Guarda g;
    g.inform(std::string("ORV 2005"), "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA");
    std::unique_ptr<QMessageBox> box = QtPrompter::criaCaixa(g.ultimo);
    EXPECT_EQ(box->text(), QStringLiteral("A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \nNO SISTEMA"));
}

// The real box, answered from the keyboard while it is open.
struct CasoTecla {
    const char* caso;
    Qt::Key tecla;
    store::PromptButton padrao;
    store::PromptButton esperada;
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoTecla& c, std::ostream* os) { *os << c.caso; }

class BoxKeyTest : public PrompterTest, public testing::WithParamInterface<CasoTecla> {};

TEST_P(BoxKeyTest, KeyboardAnswersTheOpenBox)
{
    const CasoTecla& c = GetParam();
    QtPrompter real;
    QString legenda;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        legenda = box->windowTitle();
        QTest::keyClick(box, c.tecla);
    });
    const bool sim = real.askYesNo(std::string("CONFIRMAÇÃO"),
                                   "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?", c.padrao);
    EXPECT_EQ(sim, c.esperada == store::PromptButton::Yes);
    EXPECT_EQ(legenda, QStringLiteral("CONFIRMAÇÃO"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BoxKeyTest,
    testing::Values(CasoTecla{"EnterPegaNao", Qt::Key_Return, store::PromptButton::No, store::PromptButton::No},
                    CasoTecla{"EnterPegaSim", Qt::Key_Return, store::PromptButton::Yes, store::PromptButton::Yes},
                    CasoTecla{"EscRespondeNao", Qt::Key_Escape, store::PromptButton::Yes, store::PromptButton::No}),
    [](const testing::TestParamInfo<CasoTecla>& i) { return std::string(i.param.caso); });

} // namespace
} // namespace orv::test
