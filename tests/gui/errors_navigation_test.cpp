// The error list's double-click in the real windows: which form a line
// opens per form type, the simplified form's observations node, what stays
// open, and that an edit typed in a block opened from the list survives the
// next double-click.
#include "testing/tree_fixture.h"

#include "app/block_tree.h"
#include "errors/ui/frm_relacao_erros.h"

#include <QScrollBar>

namespace orv::test {
namespace {

struct CasoLinha {
    const char* caso;
    const char* tipo;
    const char* linha;
    const char* classe; // "" : nothing opens
    bool escondeLista;
};
void PrintTo(const CasoLinha& c, std::ostream* os) { *os << c.caso; }

class ErrorLineTest : public TreeTest, public testing::WithParamInterface<CasoLinha> {};

TEST_P(ErrorLineTest, OpensTheFormOfTheLine)
{
    const CasoLinha& c = GetParam();
    cria(c.tipo);
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 02"));
    const int largura = w->Panel1->width();
    ASSERT_EQ(classeAtiva(), "TFrmBloco02");
    prompter.clear();

    duploClique(QString::fromUtf8(c.linha));

    EXPECT_EQ(classeAtiva(), c.classe);
    EXPECT_EQ(erros->isHidden(), c.escondeLista);
    // The open block is closed in any case; the tree panel keeps its width.
    EXPECT_FALSE(bloco("TFrmBloco02"));
    EXPECT_EQ(w->AreaBlocos->subWindowList().size(), *c.classe ? 1 : 0);
    EXPECT_EQ(w->Panel1->width(), largura);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    if (*c.classe) {
        QWidget* f = w->blocoAtivo();
        EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("Panel1"))->palette().color(QPalette::Window),
                  app::CorTipoForm(c.tipo));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, ErrorLineTest,
    testing::Values(CasoLinha{"H09UNUnits", "H", "Bloco09UN Erro: 309 - Informar serviços de Hemodiálise.",
                              "TFrmBloco09Unid", true},
                    CasoLinha{"H09INInPatient", "H", "Bloco09IN Erro: 401 - Informar leitos.", "TFrmBloco09Inter",
                              true},
                    CasoLinha{"H05", "H", "Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial.",
                              "TFrmBloco05", true},
                    CasoLinha{"H24", "H", "Bloco24 Erro: 307 - x", "TFrmBloco24", true},
                    CasoLinha{"D09INNothing", "D", "Bloco09IN Erro: 401 - Informar leitos.", "", false},
                    CasoLinha{"D09UNUnits", "D", "Bloco09UN Erro: 301 - x", "TFrmBloco09Unid", true},
                    CasoLinha{"D06Nothing", "D", "Bloco06 Erro: 314 - x", "", false},
                    CasoLinha{"D04", "D", "Bloco04 Erro: 301 - x", "TFrmBloco04", true},
                    CasoLinha{"S03", "S", "Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento.",
                              "TFrmBloco03", true},
                    CasoLinha{"S24", "S", "Bloco24 Erro: 307 - x", "TFrmBloco24", true}),
    [](const testing::TestParamInfo<CasoLinha>& i) { return std::string(i.param.caso); });

TEST_F(TreeTest, SimplifiedLineOfNoBlockSelectsTheObservationsNode)
{
    cria("S");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 05"));
    duploClique(QStringLiteral("Bloco07 Erro: 001 - x"));
    EXPECT_TRUE(erros->isHidden());
    EXPECT_EQ(w->TreeView1->currentIndex(), app::noDoIndice(*w->modeloArvore, 18));
    EXPECT_EQ(w->TreeView1->currentIndex().data().toString(), QStringLiteral("BLOCO OBSERVAÇÕES"));
    // Selected, not opened.
    EXPECT_TRUE(w->AreaBlocos->subWindowList().isEmpty());
}

TEST_F(TreeTest, SimplifiedTreeWithoutNode18SaysSo)
{
    cria("S");
    w->CarregaArvore("D"); // a tree of other shape; the session stays S
    contexto->SessaoTipoForm = "S";
    w->modeloArvore->removeRows(2, w->modeloArvore->rowCount() - 2);
    prompter.clear();
    duploClique(QStringLiteral("Bloco07 Erro: 001 - x"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("menublocosS.txt"), std::string::npos);
}

TEST_F(TreeTest, LineWithoutBlockNumberIsReportedAfterClosing)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 05"));
    prompter.clear();
    duploClique(QStringLiteral("BlocoXX Erro: 001 - x"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
    EXPECT_TRUE(w->AreaBlocos->subWindowList().isEmpty());
}

class Block13FromListTest : public TreeTest, public testing::WithParamInterface<const char*> {};

TEST_P(Block13FromListTest, SameDisabledRowsAsFromTheTree)
{
    cria(GetParam());
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 13"));
    ASSERT_TRUE(bloco("TFrmBloco13"));
    const std::set<std::string> daArvore = desabilitados(bloco("TFrmBloco13"));
    EXPECT_FALSE(daArvore.empty());
    clica(QStringLiteral("BLOCO 02"));
    duploClique(QStringLiteral("Bloco13 Erro: 326B - Verificar os totais de pessoal de saúde nível superior."));
    ASSERT_EQ(classeAtiva(), "TFrmBloco13");
    EXPECT_EQ(desabilitados(bloco("TFrmBloco13")), daArvore);
}

INSTANTIATE_TEST_SUITE_P(Tipos, Block13FromListTest, testing::Values("S", "D"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_F(TreeTest, Block03OfTheSimplifiedFormFromTheListStoresSemInternacao)
{
    cria("S");
    paradox::Table& t = dados->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V033", "1").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->Preenchimento1Click();
    duploClique(QStringLiteral("Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04."));
    ASSERT_EQ(classeAtiva(), "TFrmBloco03");
    EXPECT_EQ(relDisco().t(store::TableId::T0104).asString("V033"), "2");
}

TEST_F(TreeTest, ObservationsFormStaysOpenUnderTheNewBlock)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO OBSERVA"));
    QPointer<QWidget> obs = bloco("TFrmBlocoOBS");
    ASSERT_TRUE(obs);
    duploClique(QStringLiteral("Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."));
    EXPECT_TRUE(obs);
    EXPECT_EQ(bloco("TFrmBlocoOBS"), obs.data());
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_EQ(w->AreaBlocos->subWindowList().size(), 2);
    // The next tree click closes both.
    clica(QStringLiteral("BLOCO 06"));
    EXPECT_FALSE(obs);
    EXPECT_EQ(w->AreaBlocos->subWindowList().size(), 1);
}

TEST_F(TreeTest, EditTypedInABlockFromTheListIsKeptAcrossTheNextDoubleClick)
{
    cria("H");
    w->Preenchimento1Click();
    duploClique(QStringLiteral("Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."));
    ASSERT_EQ(classeAtiva(), "TFrmBloco05");
    digita("TFrmBloco05", "V0502", QStringLiteral("7"));
    duploClique(QStringLiteral("Bloco06 Erro: 314 - x"));
    ASSERT_EQ(classeAtiva(), "TFrmBloco06");
    // Back to block 05 from the list: the value is there.
    duploClique(QStringLiteral("Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."));
    ASSERT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_EQ(caixa("TFrmBloco05", "V0502")->text(), "7");
    EXPECT_EQ(relDisco().t(store::TableId::T0511).asString("V0502"), "7");
}

TEST_F(TreeTest, RefusedEditStopsTheDoubleClickWithItsBlockOpen)
{
    cria("H");
    w->Preenchimento1Click();
    duploClique(QStringLiteral("Bloco06 Erro: 314 - x"));
    digita("TFrmBloco06", "V060201", QStringLiteral("9"));
    prompter.clear();
    duploClique(QStringLiteral("Bloco05 Erro: 302 - x"));
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].text, "NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!");
    EXPECT_EQ(classeAtiva(), "TFrmBloco06");
    EXPECT_FALSE(erros->isHidden());
}

TEST_F(TreeTest, ZeroTypedInABlockFromTheListIsNeverStored)
{
    cria("H");
    w->Preenchimento1Click();
    duploClique(QStringLiteral("Bloco05 Erro: 302 - x"));
    digita("TFrmBloco05", "V0503", QStringLiteral("00"));
    prompter.clear();
    duploClique(QStringLiteral("Bloco06 Erro: 314 - x"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Campos com valor ZERO não são permitidos.");
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_EQ(caixa("TFrmBloco05", "V0503")->text(), "");
    duploClique(QStringLiteral("Bloco06 Erro: 314 - x"));
    EXPECT_EQ(classeAtiva(), "TFrmBloco06");
    EXPECT_TRUE(relDisco().t(store::TableId::T0511).isNull("V0503"));
}

TEST_F(TreeTest, DoubleClickWithoutSelectionDoesNothing)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 05"));
    erros->show();
    erros->ListBoxRelacaoErros->clear();
    QTest::mouseClick(erros->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(erros->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    assenta();
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_FALSE(erros->isHidden());
}

TEST_F(TreeTest, ListWidensToItsLongestLineOnFocus)
{
    cria("H");
    erros->ListBoxRelacaoErros->addItem(QStringLiteral("Bloco03 Erro: 1 - curta"));
    const QString longa = QStringLiteral("Bloco05 Erro: 305 - ") + QString(300, u'x');
    erros->ListBoxRelacaoErros->addItem(longa);
    const int esperado = erros->ListBoxRelacaoErros->fontMetrics().horizontalAdvance(longa) + 100;
    EXPECT_EQ(errors::AjustaLarguraLista(erros->ListBoxRelacaoErros), esperado);
    for (int i = 0; i < erros->ListBoxRelacaoErros->count(); ++i)
        EXPECT_EQ(erros->ListBoxRelacaoErros->item(i)->sizeHint().width(), esperado);
    erros->resize(600, 400);
    erros->show();
    assenta();
    EXPECT_GE(erros->ListBoxRelacaoErros->horizontalScrollBar()->maximum(), esperado - 600);
}

} // namespace
} // namespace orv::test
