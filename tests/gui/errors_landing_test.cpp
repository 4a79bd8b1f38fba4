// What the clerk meets after a validation from the main window: the list
// shown even when its saved copy cannot be written (and that told once,
// after it), the keyboard way from a line to its block, and the boxes of the
// line's rule framed with the focus on the first of them.
#include "testing/tree_fixture.h"

#include "app/rule_marks.h"
#include "check/printable_copy.h"

#include <QStatusBar>

#include <filesystem>

namespace orv::test {
namespace {

class LandingTest : public TreeTest {
protected:
    // A simplified questionnaire in activity with nothing else answered:
    // the real rules find, among others, block 05's missing installations.
    void makeSimplified()
    {
        make("S");
        paradox::Table& t = data->tbl0104();
        ASSERT_TRUE(t.edit().isOk());
        ASSERT_TRUE(t.setString("V031", "1").isOk());
        ASSERT_TRUE(t.post().isOk());
        w->Preenchimento1Click();
        settle();
    }

    int lineStartingWith(const QString& beginning) const
    {
        for (int i = 0; i < errors->ListBoxRelacaoErros->count(); ++i)
            if (errors->ListBoxRelacaoErros->item(i)->text().startsWith(beginning))
                return i;
        return -1;
    }

    // Validates, then opens the line that starts with `beginning` with Enter.
    void validateAndOpen(const QString& beginning)
    {
        w->SBValidaInformacoesClick();
        ASSERT_TRUE(errors->isVisible());
        const int line = lineStartingWith(beginning);
        ASSERT_GE(line, 0) << beginning.toStdString();
        errors->activateWindow();
        errors->ListBoxRelacaoErros->setFocus();
        errors->ListBoxRelacaoErros->setCurrentRow(line);
        QTest::keyClick(errors->ListBoxRelacaoErros, Qt::Key_Return);
        settle();
    }

    // The first framed box of the open form in tab order.
    QWidget* firstFramed() const
    {
        QWidget* form = w->activeBlock();
        const QList<QWidget*> framed = app::markedControls(form);
        for (QWidget* c = form->nextInFocusChain(); c && c != form; c = c->nextInFocusChain())
            for (QWidget* f : framed)
                if (c == f || f->isAncestorOf(c))
                    return f;
        return nullptr;
    }

    static std::string describe(QWidget* c)
    {
        auto* d = dynamic_cast<ui::TDBControl*>(c);
        return d ? d->dataField().toStdString() : c ? c->objectName().toStdString() : "nada";
    }
};

TEST_F(LandingTest, ACopyThatCannotBeWrittenStillShowsTheWholeListThenSaysSoOnce)
{
    makeSimplified();
    // A folder where the copy's file should be: no write can replace it.
    std::filesystem::create_directory(folder + "/LISTAGEM.CDS");
    errors->setCopy({"de uma execução anterior"});
    prompter.clear();

    w->SBValidaInformacoesClick();

    EXPECT_TRUE(errors->isVisible());
    ASSERT_GT(errors->ListBoxRelacaoErros->count(), 1);
    EXPECT_GE(lineStartingWith(QStringLiteral("Bloco05 Erro: 302")), 0);
    // The report prints this run's list, not what an earlier run left.
    ASSERT_EQ(errors->copy(), errors->list().items());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.icon, store::PromptIcon::Error);
    EXPECT_NE(p.text.find("LISTAGEM.CDS"), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("é uma pasta, não um arquivo"), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("relação de erros acima está completa"), std::string::npos) << p.text;
    EXPECT_EQ(w->outcome(), QStringLiteral("Validação concluída: %1 erros").arg(errors->ListBoxRelacaoErros->count()));
}

TEST_F(LandingTest, EnterOnALineOpensItsBlockWithTheRulesBoxesFramedAndTheFirstFocused)
{
    makeSimplified();
    w->SBValidaInformacoesClick();
    ASSERT_TRUE(errors->isVisible());
    const int line = lineStartingWith(QStringLiteral("Bloco05 Erro: 302"));
    ASSERT_GE(line, 0);

    errors->activateWindow();
    errors->ListBoxRelacaoErros->setFocus();
    errors->ListBoxRelacaoErros->setCurrentRow(line);
    QTest::keyClick(errors->ListBoxRelacaoErros, Qt::Key_Return);
    settle();

    ASSERT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_TRUE(errors->isHidden());
    QWidget* form = w->activeBlock();
    // Rule 302 reads V031 (not on this form) and V0502 to V0510.
    std::set<std::string> tickedOnes;
    for (QWidget* c : app::markedControls(form))
        tickedOnes.insert(dynamic_cast<ui::TDBControl*>(c)->dataField().toUpper().toStdString());
    const std::set<std::string> expectedOnes{"V0502", "V0503", "V0504", "V0505", "V0506",
                                             "V0507", "V0508", "V0509", "V0510"};
    EXPECT_EQ(tickedOnes, expectedOnes);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/ErroMarcaCampos.png")));
    EXPECT_EQ(QApplication::focusWidget(), box("TFrmBloco05", "V0502"))
        << (QApplication::focusWidget() ? std::string(QApplication::focusWidget()->metaObject()->className()) + "/" +
                                              QApplication::focusWidget()->parentWidget()->objectName().toStdString()
                                        : "nada");

    // Leaving the block takes its frames with it.
    click(QStringLiteral("BLOCO 06"));
    click(QStringLiteral("BLOCO 05"));
    EXPECT_TRUE(app::markedControls(w->activeBlock()).isEmpty());
}

TEST_F(LandingTest, TheJumpLandsOnTheEmptyRequiredBoxRingedUntilTheFocusLeavesIt)
{
    makeSimplified();
    // Consultations by speciality given for the first room kind with its
    // days but without its shifts: the missing shifts are what the rule asks.
    click(QStringLiteral("BLOCO 06"));
    typeIn("TFrmBloco06", "V060101", QStringLiteral("3"));
    typeIn("TFrmBloco06", "V060201", QStringLiteral("2"));
    validateAndOpen(QStringLiteral("Bloco06 Erro: 325A"));

    ASSERT_EQ(activeClass(), "TFrmBloco06");
    QWidget* form = w->activeBlock();
    QWidget* missing = box("TFrmBloco06", "V060301");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(app::markedControls(form).contains(missing));
    // Not where the tab order alone would have led.
    ASSERT_NE(firstFramed(), missing) << describe(firstFramed());
    EXPECT_EQ(QApplication::focusWidget(), missing) << describe(QApplication::focusWidget());
    EXPECT_EQ(app::ringedControl(form), missing);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/ErroAnelFoco.png")));

    // The ring goes with the focus; the red frames stay.
    const int framed = static_cast<int>(app::markedControls(form).size());
    box("TFrmBloco06", "V060101")->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(app::ringedControl(form), nullptr);
    EXPECT_EQ(static_cast<int>(app::markedControls(form).size()), framed);
}

TEST_F(LandingTest, ARuleThatCannotPointAtABoxLandsOnTheFirstFramedOneRinged)
{
    makeSimplified();
    // A total below its parts: no one box is to blame.
    click(QStringLiteral("BLOCO 06"));
    typeIn("TFrmBloco06", "V060401", QStringLiteral("5"));
    typeIn("TFrmBloco06", "V060404", QStringLiteral("1"));
    validateAndOpen(QStringLiteral("Bloco06 Erro: 331A"));

    ASSERT_EQ(activeClass(), "TFrmBloco06");
    QWidget* form = w->activeBlock();
    QWidget* first = firstFramed();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, box("TFrmBloco06", "V060401"));
    EXPECT_EQ(QApplication::focusWidget(), first) << describe(QApplication::focusWidget());
    EXPECT_EQ(app::ringedControl(form), first);
}

TEST_F(LandingTest, ALineWithoutItsRuleStillOpensItsBlockAsBefore)
{
    makeSimplified();
    doubleClick(QStringLiteral("Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento."));
    ASSERT_EQ(activeClass(), "TFrmBloco03");
    EXPECT_TRUE(app::markedControls(w->activeBlock()).isEmpty());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

} // namespace
} // namespace orv::test
