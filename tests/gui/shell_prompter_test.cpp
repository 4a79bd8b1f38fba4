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
class Guard : public store::Prompter {
public:
    // Each ask overwrites it, so a case that presents one box leaves exactly that box here for
    // makeBox.
    store::Prompt last;
    // Nothing is put on the screen: the prompt is recorded and its default button returned at
    // once, so the program's calls run to their end without an event loop.
    store::PromptButton ask(const store::Prompt& p) override
    {
        last = p;
        return p.defaultButton;
    }
};

// Only the application is needed; no data folder.
class PrompterTest : public testing::Test {
protected:
    void SetUp() override { application(); }
};

// One row of the look test. present makes the program's call on a Guard, and the other fields say
// what the box built from that call must show.
struct BoxCase {
    const char* caseName;
    std::function<void(store::Prompter&)> present;
    const char* caption;
    QMessageBox::Icon icon;
    QStringList buttons;  // in the box's order
    const char* standard; // text of the default button
    // Expected answer when no button was pressed. It is kept apart from the default button: a
    // Yes/No box gives No here even where Enter would pick Yes.
    store::PromptButton noChoice;
};
// The case by its name in listings and failure reports.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.caseName; }

class BoxLookTest : public PrompterTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxLookTest, CaptionIconButtonsAndDefault)
{
    const BoxCase& c = GetParam();
    Guard g;
    c.present(g);
    // The recorded prompt becomes a real QMessageBox that is inspected without being shown, so no
    // case has to wait for a click.
    std::unique_ptr<QMessageBox> box = QtPrompter::makeBox(g.last);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(box->icon(), c.icon);
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    // Both lists are sorted before comparing, since the order of a box's buttons follows the
    // platform's button layout. Only the texts count: "OK", "Cancelar" passes against "Cancelar",
    // "OK".
    texts.sort();
    QStringList expectedOnes = c.buttons;
    expectedOnes.sort();
    EXPECT_EQ(texts, expectedOnes);
    // An ASSERT, because the next line reads through this pointer and a box without a default
    // button would crash the run instead of failing the case.
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.standard));
    // The box was never run and no button was clicked, so answer has to give the reply of a box
    // closed without a choice.
    EXPECT_EQ(QtPrompter::answer(*box, g.last), c.noChoice);
}

// The last lambda names the cases. Googletest takes only ASCII letters, digits and underscores
// there, so caseName carries no accents, and two rows may not share a name.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxLookTest,
    testing::Values(BoxCase{"PerguntaDaIdentificacao",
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
                    BoxCase{"GuardaDeZeros",
                            [](store::Prompter& p) {
                                p.error(std::string("ZOLT - ORV 2005"), "Campos com valor ZERO não são permitidos.");
                            },
                            "ZOLT - ORV 2005",
                            QMessageBox::Critical,
                            {"OK"},
                            "OK",
                            store::PromptButton::Ok},
                    BoxCase{"MensagemSimples",
                            [](store::Prompter& p) {
                                p.inform(std::string("ORV 2005"), "TIPO DE FORMULÁRIO É OBRIGATÓRIO !!!");
                            },
                            "ORV 2005",
                            QMessageBox::Information,
                            {"OK"},
                            "OK",
                            store::PromptButton::Ok},
                    BoxCase{"ConfirmacaoDeCampo",
                            [](store::Prompter& p) {
                                // No caption is given, and this Yes/No box must come out as
                                // "Confirmação"; the warning below, also without one, must come
                                // out as "ORV 2005". Here the default is Yes while closing the box
                                // means No.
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
                    BoxCase{"RecusaDeCampoSemLegenda",
                            [](store::Prompter& p) { p.warn(std::nullopt, "VALOR INVÁLIDO !!!"); },
                            "ORV 2005",
                            QMessageBox::Warning,
                            {"OK"},
                            "OK",
                            store::PromptButton::Ok},
                    BoxCase{"ConsultaDeSaida",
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
    [](const testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.caseName); });

TEST_F(PrompterTest, LineBreaksOfTheTextsAreKept)
{
    Guard g;
    g.inform(std::string("ORV 2005"), "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA");
    std::unique_ptr<QMessageBox> box = QtPrompter::makeBox(g.last);
    // The carriage return is dropped and the line feed kept: "\r\n" in the program's text has to
    // arrive as one "\n" in the box, with the space before it untouched.
    EXPECT_EQ(box->text(), QStringLiteral("A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \nNO SISTEMA"));
}

// The real box, answered from the keyboard while it is open.
struct KeyCase {
    const char* caseName;
    Qt::Key key;
    store::PromptButton standard;
    store::PromptButton expectedButton;
};
// The case by its name in listings and failure reports.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.caseName; }

class BoxKeyTest : public PrompterTest, public testing::WithParamInterface<KeyCase> {};

// askYesNo blocks in the box's own event loop, so the key press is queued beforehand with a zero
// timer, which fires inside that loop. The call returns once the key has closed the box.
TEST_P(BoxKeyTest, KeyboardAnswersTheOpenBox)
{
    const KeyCase& c = GetParam();
    QtPrompter real;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        // Taken while the box is open, because after askYesNo returns the test has no box left to
        // ask.
        caption = box->windowTitle();
        QTest::keyClick(box, c.key);
    });
    const bool yes = real.askYesNo(std::string("CONFIRMAÇÃO"),
                                   "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?", c.standard);
    EXPECT_EQ(yes, c.expectedButton == store::PromptButton::Yes);
    EXPECT_EQ(caption, QStringLiteral("CONFIRMAÇÃO"));
}

// Return is tried with both defaults to show that it follows the default; Escape is tried with Yes
// as default, so that a No can only come from the key.
INSTANTIATE_TEST_SUITE_P(
    Keys, BoxKeyTest,
    testing::Values(KeyCase{"EnterPegaNao", Qt::Key_Return, store::PromptButton::No, store::PromptButton::No},
                    KeyCase{"EnterPegaSim", Qt::Key_Return, store::PromptButton::Yes, store::PromptButton::Yes},
                    KeyCase{"EscRespondeNao", Qt::Key_Escape, store::PromptButton::Yes, store::PromptButton::No}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.caseName); });

} // namespace
} // namespace orv::test
