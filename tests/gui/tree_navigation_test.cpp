// The block tree in the real main window: loading the tree of the form
// type, the click that leaves one block for another (zero guard, posting,
// closing, panel width, label), AbreBloco's per-block steps and the form
// type's adjustments, driven with the mouse and the keyboard.
#include "testing/tree_fixture.h"

#include "app/block_tree.h"
#include "entry/forms/advertencias.h"
#include "entry/forms/block_forms.h"
#include "ui/db_check_box.h"
#include "ui/db_radio_group.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <fstream>

namespace orv::test {
namespace {

class TreeLoadTest : public TreeTest, public testing::WithParamInterface<const char*> {};

TEST_P(TreeLoadTest, PreenchimentoShowsTheTreeAndTheInstructions)
{
    const std::string tipo = GetParam();
    app::TFrmPrincipal& j = cria(tipo);
    EXPECT_TRUE(j.Preenchimento1->isEnabled());
    j.Preenchimento1->trigger();
    assenta();

    const app::TreeFile arquivo = app::loadTreeFile(std::string(ORV_SHARE_DIR) + "/" + app::treeFileName(tipo));
    int nos = 0;
    while (app::noDoIndice(*j.modeloArvore, nos).isValid())
        ++nos;
    EXPECT_EQ(nos, static_cast<int>(arquivo.nodes.size()));
    EXPECT_FALSE(j.Panel1->isHidden());
    EXPECT_EQ(j.TreeView1->currentIndex(), app::noDoIndice(*j.modeloArvore, 0));
    for (int n = 0; n < nos; ++n) {
        const QModelIndex i = app::noDoIndice(*j.modeloArvore, n);
        if (j.modeloArvore->hasChildren(i)) {
            EXPECT_TRUE(j.TreeView1->isExpanded(i)) << n;
        }
    }
    EXPECT_EQ(classeAtiva(), "TFrmAdvertencias");
    auto* instrucoes =
        qobject_cast<forms::TFrmAdvertencias*>(j.AreaBlocos->formAberto(QStringLiteral("TFrmAdvertencias")));
    ASSERT_TRUE(instrucoes);
    EXPECT_EQ(instrucoes->panForm()->palette().color(QPalette::Window), app::CorTipoForm(tipo));

    EXPECT_FALSE(j.Preenchimento1->isEnabled());
    EXPECT_TRUE(j.SBTransmite->isEnabled());
    EXPECT_TRUE(j.SBValidaInformacoes->isEnabled());
    EXPECT_EQ(contexto->SessaoTipoForm, tipo);
    EXPECT_EQ(contexto->SessaoNumCad, "0211000001");
    EXPECT_EQ(contexto->SessaoCNPJ, "11222333000181");
    EXPECT_EQ(j.lblNrCadastro->text(), "Nr. Cad.: 0211000001");
    EXPECT_EQ(j.lblEstabelecimento->text(), "Tipo Estab.: Único");

    ASSERT_TRUE(j.lblTipoForm);
    EXPECT_EQ(j.lblTipoForm->text(), app::RotuloTipoForm(tipo));
    EXPECT_TRUE(j.BarraFerramentas->isAncestorOf(j.lblTipoForm));
    EXPECT_TRUE(j.lblTipoForm->isVisible());
    EXPECT_TRUE(j.lblTipoForm->font().bold());
    EXPECT_EQ(j.BarraFerramentas->findChildren<QLabel*>(QStringLiteral("lblTipoForm")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tipos, TreeLoadTest, testing::Values("H", "D", "S"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST(TreeLook, LabelsAndColoursOfTheFormTypes)
{
    EXPECT_EQ(app::RotuloTipoForm("H"), "AMB./HOSP.");
    EXPECT_EQ(app::RotuloTipoForm("D"), "SADT");
    EXPECT_EQ(app::RotuloTipoForm("S"), "SIMPLIFICADO");
    EXPECT_EQ(app::RotuloTipoForm("E"), "SIMPLIFICADO");
    EXPECT_EQ(app::CorTipoForm("H"), QColor(255, 219, 136));
    EXPECT_EQ(app::CorTipoForm("D"), QColor(255, 230, 255));
    EXPECT_EQ(app::CorTipoForm("S"), QColor(207, 224, 207));
    EXPECT_EQ(app::CorTipoForm(""), QColor(207, 224, 207));
}

// A tree file of our own in a support folder of our own.
class OwnTreeTest : public TreeTest {
protected:
    void escreve(const std::string& tipo, const std::string& bytes)
    {
        apoio = pastaTemporaria("apoio");
        std::ofstream(apoio + "/" + app::treeFileName(tipo), std::ios::binary) << bytes;
    }
    app::TFrmPrincipal& criaCom(const std::string& tipo)
    {
        app::TFrmPrincipal& j = cria(tipo);
        j.pastaApoio = QString::fromStdString(apoio);
        return j;
    }
    std::string apoio;
};

TEST_F(OwnTreeTest, CaptionsInAnyCaseOpenTheirBlock)
{
    escreve("H", "Instruções\n\tbloco 05 - qualquer título\n\tBloco 09 - unidades diversas\n\tBLOCO 09 - leitos\n"
                 "bloco observações\n");
    app::TFrmPrincipal& j = criaCom("H");
    j.Preenchimento1Click();
    assenta();
    clica(QStringLiteral("bloco 05"));
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    clica(QStringLiteral("Bloco 09 - unidades"));
    EXPECT_EQ(classeAtiva(), "TFrmBloco09Unid");
    clica(QStringLiteral("BLOCO 09 - leitos"));
    EXPECT_EQ(classeAtiva(), "TFrmBloco09Inter");
    clica(QStringLiteral("bloco observa"));
    EXPECT_EQ(classeAtiva(), "TFrmBlocoOBS");
    EXPECT_EQ(j.AreaBlocos->subWindowList().size(), 1);
}

TEST_F(OwnTreeTest, NodesHangByTheirLevelAndKeepTheFileOrder)
{
    escreve("D", "A\n\tB\n\t\tC\n\tD\nE\n \tF\n");
    app::TFrmPrincipal& j = criaCom("D");
    ASSERT_FALSE(j.CarregaArvore("D")); // F is two levels under E
    const QStringList ordem = {"A", "B", "C", "D", "E"};
    for (int n = 0; n < ordem.size(); ++n)
        EXPECT_EQ(app::noDoIndice(*j.modeloArvore, n).data().toString(), ordem[n]) << n;
    EXPECT_FALSE(app::noDoIndice(*j.modeloArvore, 5).isValid());
    auto pai = [&](int n) { return app::noDoIndice(*j.modeloArvore, n).parent().data().toString(); };
    EXPECT_EQ(pai(1), "A");
    EXPECT_EQ(pai(2), "B");
    EXPECT_EQ(pai(3), "A");
    EXPECT_EQ(pai(4), "");
    // Loading again replaces the nodes instead of adding to them.
    escreve("D", "X\n\tY\n");
    j.pastaApoio = QString::fromStdString(apoio);
    ASSERT_TRUE(j.CarregaArvore("D"));
    EXPECT_EQ(app::noDoIndice(*j.modeloArvore, 0).data().toString(), "X");
    EXPECT_FALSE(app::noDoIndice(*j.modeloArvore, 2).isValid());
}

TEST_F(TreeTest, EveryClickRefreshesTheHeaderLabels)
{
    cria("H");
    w->Preenchimento1Click();
    EXPECT_EQ(w->lblEstabelecimento->text(), "Tipo Estab.: Único");
    paradox::Table& cad = dados->tblCad();
    ASSERT_TRUE(cad.edit().isOk());
    ASSERT_TRUE(cad.setString("V012", "2").isOk());
    ASSERT_TRUE(cad.post().isOk());
    clica(QStringLiteral("BLOCO 02"));
    EXPECT_EQ(w->lblEstabelecimento->text(), "Tipo Estab.: Terceirizado");
}

TEST_F(OwnTreeTest, TwoLevelsDeeperIsRefusedKeepingTheNodesBefore)
{
    escreve("S", "Instruções\n\tBLOCO 02\n\t\t\tBLOCO 03\n\tBLOCO 04\n");
    app::TFrmPrincipal& j = criaCom("S");
    j.Preenchimento1Click();
    assenta();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Invalid level (3) for item \"BLOCO 03\"");
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Error);
    EXPECT_TRUE(app::noDoIndice(*j.modeloArvore, 1).isValid());
    EXPECT_FALSE(app::noDoIndice(*j.modeloArvore, 2).isValid());
    // The load failed: the commands stay as they were.
    EXPECT_TRUE(j.Preenchimento1->isEnabled());
    EXPECT_FALSE(j.SBValidaInformacoes->isEnabled());
    EXPECT_FALSE(j.SBTransmite->isEnabled());
}

TEST_F(OwnTreeTest, MissingFileLeavesTreeAndCommandsAsTheyWere)
{
    apoio = pastaTemporaria("vazio");
    app::TFrmPrincipal& j = cria("D");
    // A tree already there, to see it stay.
    ASSERT_TRUE(j.CarregaArvore("H"));
    const int nos = j.modeloArvore->rowCount();
    ASSERT_GT(nos, 0);
    j.pastaApoio = QString::fromStdString(apoio);
    j.Preenchimento1Click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("menublocosD.txt"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(j.modeloArvore->rowCount(), nos);
    EXPECT_TRUE(j.Preenchimento1->isEnabled());
    EXPECT_FALSE(j.SBValidaInformacoes->isEnabled());
    EXPECT_FALSE(j.SBTransmite->isEnabled());
    EXPECT_FALSE(j.lblTipoForm);
    EXPECT_EQ(classeAtiva(), "");
}

// Drags the splitter's handle with the mouse until the tree is `largura` wide.
void arrastaDivisoria(app::TFrmPrincipal& j, int largura)
{
    QSplitterHandle* alca = j.Splitter1->handle(1);
    ASSERT_TRUE(alca);
    const QPoint meio = alca->rect().center();
    const QPoint origem = alca->mapToGlobal(meio);
    const QPoint destino = origem + QPoint(largura - j.Panel1->width(), 0);
    auto envia = [alca](QEvent::Type tipo, const QPoint& global, Qt::MouseButtons botoes) {
        QMouseEvent e(tipo, QPointF(alca->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, botoes,
                      Qt::NoModifier);
        QApplication::sendEvent(alca, &e);
    };
    envia(QEvent::MouseButtonPress, origem, Qt::LeftButton);
    envia(QEvent::MouseMove, destino, Qt::LeftButton);
    envia(QEvent::MouseButtonRelease, destino, Qt::NoButton);
    QApplication::processEvents();
}

TEST_F(TreeTest, TheTreeKeepsItsWidthAcrossBlocksAndStarts)
{
    app::TFrmPrincipal& j = cria("H");
    j.Preenchimento1Click();
    assenta();
    const int largura = j.Panel1->width();
    clica(QStringLiteral("EMERGÊNCIA"));
    EXPECT_EQ(classeAtiva(), "TFrmAdvertencias");
    EXPECT_EQ(j.Panel1->width(), largura);
    clica(QStringLiteral("BLOCO 07"));
    EXPECT_EQ(j.Panel1->width(), largura);
    // The width the clerk drags to stays for every later block.
    arrastaDivisoria(j, 300);
    ASSERT_EQ(j.Panel1->width(), 300);
    for (const char* no : {"RECURSOS HUMANOS", "BLOCO 02", "BLOCO 13"}) {
        clica(QString::fromUtf8(no));
        EXPECT_EQ(j.Panel1->width(), 300) << no;
    }
    // And at the next start.
    w.reset();
    assenta();
    w = std::make_unique<app::TFrmPrincipal>(*contexto);
    w->resize(1100, 760);
    w->show();
    w->Preenchimento1Click();
    assenta();
    EXPECT_EQ(w->Panel1->width(), 300);
}

TEST_F(TreeTest, EveryNodeShowsItsWholeNameAsATooltip)
{
    app::TFrmPrincipal& j = cria("H");
    j.Preenchimento1Click();
    assenta();
    int vistos = 0;
    for (int n = 0;; ++n) {
        const QModelIndex i = app::noDoIndice(*j.modeloArvore, n);
        if (!i.isValid())
            break;
        EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), i.data(Qt::DisplayRole).toString());
        ++vistos;
    }
    EXPECT_GT(vistos, 20);
}

TEST_F(TreeTest, ClickingTheOpenBlockOpensAFreshInstance)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 05"));
    QPointer<QWidget> primeira = w->blocoAtivo();
    ASSERT_TRUE(primeira);
    clica(QStringLiteral("BLOCO 05"));
    EXPECT_FALSE(primeira); // destroyed once the click was over
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_EQ(w->AreaBlocos->subWindowList().size(), 1);
    // Every click makes the label anew; only one stays.
    EXPECT_EQ(w->BarraFerramentas->findChildren<QLabel*>(QStringLiteral("lblTipoForm")).size(), 1);
}

TEST_F(TreeTest, ZeroBoxVetoesTheSwitch)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 05"));
    digita("TFrmBloco05", "V0502", QStringLiteral("000"));
    prompter.clear();
    clica(QStringLiteral("BLOCO 06"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, "ZOLT - ORV 2005");
    EXPECT_EQ(prompter.shown[0].text, "Campos com valor ZERO não são permitidos.");
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_FALSE(bloco("TFrmBloco06"));
    EXPECT_EQ(caixa("TFrmBloco05", "V0502")->text(), "");
    // The tree already shows the node that was clicked.
    EXPECT_EQ(w->TreeView1->currentIndex(), no(QStringLiteral("BLOCO 06")));
    // With the box mended the switch goes through, and nothing was stored.
    clica(QStringLiteral("BLOCO 06"));
    EXPECT_EQ(classeAtiva(), "TFrmBloco06");
    EXPECT_TRUE(relDisco().t(TableId::T0511).isNull("V0502"));
}

TEST_F(TreeTest, RefusedValueEndsTheClickWithTheBlockOpen)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 06"));
    digita("TFrmBloco06", "V060201", QStringLiteral("9"));
    prompter.clear();
    clica(QStringLiteral("BLOCO 07"));
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].text, "NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!");
    EXPECT_EQ(classeAtiva(), "TFrmBloco06");
    EXPECT_FALSE(bloco("TFrmBloco07"));
    // Mended, the click goes through and the value is on disk.
    digita("TFrmBloco06", "V060201", QStringLiteral("5"));
    prompter.clear();
    clica(QStringLiteral("BLOCO 07"));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_EQ(classeAtiva(), "TFrmBloco07");
    EXPECT_EQ(relDisco().t(TableId::T0511).asString("V060201"), "5");
}

TEST_F(TreeTest, TypedValuesArePostedWhenLeavingTheBlock)
{
    cria("S");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 14"));
    digita("TFrmBloco14", "V1401", QStringLiteral("12"));
    clica(QStringLiteral("BLOCO 15"));
    EXPECT_EQ(dados->tbl1416().state(), paradox::State::Browse);
    EXPECT_EQ(relDisco().t(TableId::T1416).asString("V1401"), "12");
}

struct CasoMarca {
    const char* caso;
    const char* tipo;
    const char* no;
    const char* classe;
};
void PrintTo(const CasoMarca& c, std::ostream* os) { *os << c.caso; }

class MarkTest : public TreeTest, public testing::WithParamInterface<CasoMarca> {};

TEST_P(MarkTest, BlankCheckBoxesAreStoredAsUnticked)
{
    const CasoMarca& c = GetParam();
    cria(c.tipo);
    w->Preenchimento1Click();
    clica(QString::fromUtf8(c.no));
    forms::TFrmBloco* f = bloco(c.classe);
    ASSERT_TRUE(f);
    const auto caixas = f->findChildren<ui::TDBCheckBox*>();
    ASSERT_FALSE(caixas.isEmpty());
    // One box ticked beforehand keeps its tick.
    ui::TDBCheckBox* marcada = caixas.first();
    ASSERT_TRUE(marcada->table());
    paradox::Table& tm = *marcada->table();
    const std::string primeiro = marcada->dataField().toStdString();
    ASSERT_TRUE(tm.edit().isOk());
    ASSERT_TRUE(tm.setString(primeiro, "T").isOk());
    ASSERT_TRUE(tm.post().isOk());
    clica(QString::fromUtf8(c.no)); // opened afresh over the ticked box

    f = bloco(c.classe);
    ASSERT_TRUE(f);
    std::vector<std::pair<std::string, TableId>> campos;
    for (ui::TDBCheckBox* cb : f->findChildren<ui::TDBCheckBox*>()) {
        EXPECT_NE(cb->checkState(), Qt::PartiallyChecked) << cb->objectName().toStdString();
        const std::string campo = cb->dataField().toStdString();
        ASSERT_TRUE(cb->table()) << campo;
        for (TableId id : openOrder())
            if (&dados->tabela(id) == cb->table())
                campos.emplace_back(campo, id);
    }
    Disco d = relDisco();
    for (const auto& [campo, id] : campos)
        EXPECT_EQ(d.t(id).asString(campo), campo == primeiro ? "T" : "F") << campo;
}

INSTANTIATE_TEST_SUITE_P(Blocos, MarkTest,
                         testing::Values(CasoMarca{"Bloco03", "H", "BLOCO 03", "TFrmBloco03"},
                                         CasoMarca{"Bloco05", "H", "BLOCO 05", "TFrmBloco05"},
                                         CasoMarca{"Bloco07", "H", "BLOCO 07", "TFrmBloco07"},
                                         CasoMarca{"Bloco09Unid", "D", "BLOCO 09", "TFrmBloco09Unid"},
                                         CasoMarca{"Bloco09Inter", "H", "BLOCO 09 - INTERNA", "TFrmBloco09Inter"},
                                         CasoMarca{"Bloco10", "H", "BLOCO 10", "TFrmBloco10"}),
                         [](const testing::TestParamInfo<CasoMarca>& i) { return std::string(i.param.caso); });

TEST_F(TreeTest, Block03OfTheSimplifiedFormStoresSemInternacao)
{
    cria("S");
    paradox::Table& t = dados->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V033", "1").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 03"));
    forms::TFrmBloco* f = bloco("TFrmBloco03");
    ASSERT_TRUE(f);
    auto* v033 = qobject_cast<ui::TDBRadioGroup*>(f->control(QStringLiteral("V033")));
    ASSERT_TRUE(v033);
    EXPECT_FALSE(v033->isEnabled());
    EXPECT_EQ(v033->value(), "2");
    EXPECT_EQ(static_cast<forms::TFrmBloco03*>(f)->tipoForm, "S");
    EXPECT_TRUE(f->control(QStringLiteral("V031"))->hasFocus() ||
                f->control(QStringLiteral("V031"))->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(relDisco().t(TableId::T0104).asString("V033"), "2");
}

struct CasoAjusteNaTela {
    const char* caso;
    const char* tipo;
    const char* no;
    const char* classe;
    std::vector<std::string> desligados; // a few that must be disabled
    std::vector<std::string> ligados;    // a few that must stay enabled
};
void PrintTo(const CasoAjusteNaTela& c, std::ostream* os) { *os << c.caso; }

class AdjustOnScreenTest : public TreeTest, public testing::WithParamInterface<CasoAjusteNaTela> {};

TEST_P(AdjustOnScreenTest, ExcludedItemsAreDisabledAndEditBoxesGreyed)
{
    const CasoAjusteNaTela& c = GetParam();
    cria(c.tipo);
    w->Preenchimento1Click();
    clica(QString::fromUtf8(c.no));
    forms::TFrmBloco* f = bloco(c.classe);
    ASSERT_TRUE(f);
    const std::set<std::string> fora = desabilitados(f);
    for (const std::string& n : c.desligados)
        EXPECT_TRUE(fora.count(n)) << n;
    for (const std::string& n : c.ligados)
        EXPECT_FALSE(fora.count(n)) << n;
    for (ui::TDBEdit* e : f->findChildren<ui::TDBEdit*>())
        if (!e->isEnabled()) {
            EXPECT_EQ(e->palette().color(QPalette::Disabled, QPalette::Base), app::corDesabilitado())
                << e->dataField().toStdString();
        }
    // Panels and scroll box in the colour of the form type.
    EXPECT_EQ(f->panel1()->palette().color(QPalette::Window), app::CorTipoForm(c.tipo));
    EXPECT_EQ(f->scrollBox1()->viewport()->palette().color(QPalette::Window), app::CorTipoForm(c.tipo));
}

INSTANTIATE_TEST_SUITE_P(
    Ajustes, AdjustOnScreenTest,
    testing::Values(
        CasoAjusteNaTela{
            "Bloco03S", "S", "BLOCO 03", "TFrmBloco03", {"V033", "V030801", "V030823"}, {"V031", "V030815"}},
        CasoAjusteNaTela{"Bloco03D", "D", "BLOCO 03", "TFrmBloco03", {"V033", "V031304", "V0319"}, {"V031", "V030801"}},
        CasoAjusteNaTela{"Bloco03H", "H", "BLOCO 03", "TFrmBloco03", {}, {"V033", "V031304"}},
        CasoAjusteNaTela{"Bloco06S", "S", "BLOCO 06", "TFrmBloco06", {"V060102", "V060436"}, {"V060101", "V060107"}},
        CasoAjusteNaTela{"Bloco09UnidD", "D", "BLOCO 09", "TFrmBloco09Unid", {"V090102", "V090105"}, {"V090101"}},
        CasoAjusteNaTela{"Bloco09UnidH", "H", "BLOCO 09 - UNID", "TFrmBloco09Unid", {}, {"V090102"}},
        CasoAjusteNaTela{
            "Bloco13S", "S", "BLOCO 13", "TFrmBloco13", {"V13001", "V13138", "V13144"}, {"V13025", "V13055"}},
        CasoAjusteNaTela{"Bloco14D", "D", "BLOCO 14", "TFrmBloco14", {"V1406", "V1445"}, {"V1401", "V1446"}},
        CasoAjusteNaTela{"Bloco15D", "D", "BLOCO 15", "TFrmBloco15", {"V1501", "V1515"}, {"V1507"}},
        CasoAjusteNaTela{"Bloco18S", "S", "BLOCO 18", "TFrmBloco18", {"V1801", "V1803"}, {"V1802"}},
        CasoAjusteNaTela{"Bloco22D", "D", "BLOCO 22", "TFrmBloco22", {"V2201", "V2213"}, {"V2203"}},
        CasoAjusteNaTela{"Bloco24S", "S", "BLOCO 24", "TFrmBloco24", {"V2401", "V2437"}, {"V2422A", "V2426B"}},
        CasoAjusteNaTela{"Bloco24D", "D", "BLOCO 24", "TFrmBloco24", {"V2411", "V2430"}, {"V2401"}}),
    [](const testing::TestParamInfo<CasoAjusteNaTela>& i) { return std::string(i.param.caso); });

TEST_F(TreeTest, Block11OfTheSimplifiedFormHidesTheInPatientPanels)
{
    cria("S");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 11"));
    forms::TFrmBloco* f = bloco("TFrmBloco11");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->findChild<QWidget*>(QStringLiteral("Panel2"))->isHidden());
    EXPECT_TRUE(f->findChild<QWidget*>(QStringLiteral("Panel3"))->isHidden());
    QWidget* p4 = f->findChild<QWidget*>(QStringLiteral("Panel4"));
    EXPECT_FALSE(p4->isHidden());
    // The neonatal panel moves up into the place of the first panel, as the
    // same form unadjusted shows it, whole.
    std::unique_ptr<forms::TFrmBloco> inteiro(forms::criaFormBloco(QStringLiteral("TFrmBloco11"), *contexto));
    inteiro->resize(f->size());
    inteiro->show();
    QApplication::processEvents();
    QWidget* p2 = inteiro->findChild<QWidget*>(QStringLiteral("Panel2"));
    EXPECT_EQ(p4->mapTo(f, QPoint(0, 0)), p2->mapTo(inteiro.get(), QPoint(0, 0)));
    EXPECT_GE(p4->width(), p4->minimumSizeHint().width());
    EXPECT_GE(p4->height(), p4->minimumSizeHint().height());
    w->grab().save(QString::fromStdString(capturas() + "/Arvore_S_Bloco11.png"));
}

TEST_F(TreeTest, Block11OfTheHospitalFormKeepsItsPanels)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 11"));
    forms::TFrmBloco* f = bloco("TFrmBloco11");
    ASSERT_TRUE(f);
    for (const char* p : {"Panel2", "Panel3", "Panel4"})
        EXPECT_FALSE(f->findChild<QWidget*>(QString::fromLatin1(p))->isHidden()) << p;
}

TEST_F(TreeTest, AnUnknownBlockIsRefusedAndOpensNothing)
{
    cria("H");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 05"));
    prompter.clear();
    const auto antes = w->AreaBlocos->subWindowList();
    EXPECT_EQ(w->AbreBloco(QStringLiteral("TFrmBloco99")), nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"O bloco TFrmBloco99 não existe nesta versão."});
    EXPECT_EQ(w->AreaBlocos->subWindowList(), antes);
    EXPECT_EQ(classeAtiva(), QStringLiteral("TFrmBloco05"));
}

TEST_F(TreeTest, Block04FocusesItsFirstGroup)
{
    cria("D");
    w->Preenchimento1Click();
    clica(QStringLiteral("BLOCO 04"));
    forms::TFrmBloco* f = bloco("TFrmBloco04");
    ASSERT_TRUE(f);
    QWidget* grupo = f->control(QStringLiteral("GroupBox1"));
    ASSERT_TRUE(grupo);
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == grupo || grupo->isAncestorOf(foco)) << (foco ? foco->objectName().toStdString() : "none");
}

struct CasoCaptura {
    const char* tipo;
    const char* no;
};
void PrintTo(const CasoCaptura& c, std::ostream* os) { *os << c.tipo; }

class ScreenshotTest : public TreeTest, public testing::WithParamInterface<CasoCaptura> {};

TEST_P(ScreenshotTest, TreeWithABlockOpen)
{
    cria(GetParam().tipo);
    w->Preenchimento1Click();
    clica(QString::fromUtf8(GetParam().no));
    EXPECT_TRUE(w->grab().save(QString::fromStdString(capturas() + "/Arvore_" + GetParam().tipo + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Tipos, ScreenshotTest,
                         testing::Values(CasoCaptura{"H", "BLOCO 05"}, CasoCaptura{"D", "BLOCO 13"},
                                         CasoCaptura{"S", "BLOCO 06"}),
                         [](const testing::TestParamInfo<CasoCaptura>& i) { return std::string(i.param.tipo); });

} // namespace
} // namespace orv::test
