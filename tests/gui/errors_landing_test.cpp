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
    void criaSimplificado()
    {
        cria("S");
        paradox::Table& t = dados->tbl0104();
        ASSERT_TRUE(t.edit().isOk());
        ASSERT_TRUE(t.setString("V031", "1").isOk());
        ASSERT_TRUE(t.post().isOk());
        w->Preenchimento1Click();
        assenta();
    }

    int linhaQueComeca(const QString& inicio) const
    {
        for (int i = 0; i < erros->ListBoxRelacaoErros->count(); ++i)
            if (erros->ListBoxRelacaoErros->item(i)->text().startsWith(inicio))
                return i;
        return -1;
    }
};

TEST_F(LandingTest, ACopyThatCannotBeWrittenStillShowsTheWholeListThenSaysSoOnce)
{
    criaSimplificado();
    // A folder where the copy's file should be: no write can replace it.
    std::filesystem::create_directory(pasta + "/LISTAGEM.CDS");
    erros->setCopy({"de uma execução anterior"});
    prompter.clear();

    w->SBValidaInformacoesClick();

    EXPECT_TRUE(erros->isVisible());
    ASSERT_GT(erros->ListBoxRelacaoErros->count(), 1);
    EXPECT_GE(linhaQueComeca(QStringLiteral("Bloco05 Erro: 302")), 0);
    // The report prints this run's list, not what an earlier run left.
    ASSERT_EQ(erros->copia(), erros->lista().items());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.icon, PromptIcon::Error);
    EXPECT_NE(p.text.find("LISTAGEM.CDS"), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("é uma pasta, não um arquivo"), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("relação de erros acima está completa"), std::string::npos) << p.text;
    EXPECT_EQ(w->situacao(), QStringLiteral("Validação concluída: %1 erros").arg(erros->ListBoxRelacaoErros->count()));
}

TEST_F(LandingTest, EnterOnALineOpensItsBlockWithTheRulesBoxesFramedAndTheFirstFocused)
{
    criaSimplificado();
    w->SBValidaInformacoesClick();
    ASSERT_TRUE(erros->isVisible());
    const int linha = linhaQueComeca(QStringLiteral("Bloco05 Erro: 302"));
    ASSERT_GE(linha, 0);

    erros->activateWindow();
    erros->ListBoxRelacaoErros->setFocus();
    erros->ListBoxRelacaoErros->setCurrentRow(linha);
    QTest::keyClick(erros->ListBoxRelacaoErros, Qt::Key_Return);
    assenta();

    ASSERT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_TRUE(erros->isHidden());
    QWidget* form = w->blocoAtivo();
    // Rule 302 reads V031 (not on this form) and V0502 to V0510.
    std::set<std::string> marcados;
    for (QWidget* c : app::markedControls(form))
        marcados.insert(dynamic_cast<ui::TDBControl*>(c)->dataField().toUpper().toStdString());
    const std::set<std::string> esperados{"V0502", "V0503", "V0504", "V0505", "V0506",
                                          "V0507", "V0508", "V0509", "V0510"};
    EXPECT_EQ(marcados, esperados);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(capturas() + "/ErroMarcaCampos.png")));
    EXPECT_EQ(QApplication::focusWidget(), caixa("TFrmBloco05", "V0502"))
        << (QApplication::focusWidget() ? std::string(QApplication::focusWidget()->metaObject()->className()) + "/" +
                                              QApplication::focusWidget()->parentWidget()->objectName().toStdString()
                                        : "nada");

    // Leaving the block takes its frames with it.
    clica(QStringLiteral("BLOCO 06"));
    clica(QStringLiteral("BLOCO 05"));
    EXPECT_TRUE(app::markedControls(w->blocoAtivo()).isEmpty());
}

TEST_F(LandingTest, ALineWithoutItsRuleStillOpensItsBlockAsBefore)
{
    criaSimplificado();
    duploClique(QStringLiteral("Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento."));
    ASSERT_EQ(classeAtiva(), "TFrmBloco03");
    EXPECT_TRUE(app::markedControls(w->blocoAtivo()).isEmpty());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

} // namespace
} // namespace orv::test
