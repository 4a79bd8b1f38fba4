// A whole simplified questionnaire in the real windows: created in the
// identification dialog, filled through the tree and the block forms with
// the mouse and the keyboard, validated, mended from the error list and
// validated again.
#include "testing/tree_fixture.h"

#include "entry/frm_bloco01.h"
#include "ui/db_radio_group.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

namespace orv::test {
namespace {

class QuestionnaireTest : public TreeTest {
protected:
    std::vector<std::string> lista() const
    {
        std::vector<std::string> r;
        for (int i = 0; i < erros->ListBoxRelacaoErros->count(); ++i)
            r.push_back(erros->ListBoxRelacaoErros->item(i)->text().toStdString());
        return r;
    }
    bool tem(const std::string& inicio) const
    {
        const auto l = lista();
        return std::any_of(l.begin(), l.end(), [&](const std::string& m) { return m.rfind(inicio, 0) == 0; });
    }
    void valida()
    {
        w->SBValidaInformacoes->click();
        assenta();
    }
    // Double-clicks a line of the list as it stands after a run.
    void abreLinha(const QString& inicio)
    {
        QListWidget* l = erros->ListBoxRelacaoErros;
        QListWidgetItem* alvo = nullptr;
        for (int i = 0; i < l->count() && !alvo; ++i)
            if (l->item(i)->text().startsWith(inicio))
                alvo = l->item(i);
        ASSERT_TRUE(alvo) << inicio.toStdString();
        l->scrollToItem(alvo);
        const QRect r = l->visualItemRect(alvo);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
        assenta();
    }
};

TEST_F(QuestionnaireTest, CreatedFilledValidatedAndMended)
{
    w = std::make_unique<app::TFrmPrincipal>(*contexto);
    w->resize(1100, 760);
    erros = new errors::TFrmRelacaoErros(prompter, "", w.get());
    w->setRelacaoErros(erros);
    w->show();
    assenta();

    // Created in the identification dialog.
    w->NovoFormulario1->trigger();
    entry::TFrmBloco01* d = w->FrmBloco01;
    ASSERT_TRUE(d);
    d->rbSimplificado->click();
    d->rbUnico->click();
    d->NUMCAD->setText(QStringLiteral("0211000001"));
    d->V028->setText(QStringLiteral("11222333000181"));
    d->btnOk->click();
    assenta();
    ASSERT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    ASSERT_FALSE(w->Panel1->isHidden());
    ASSERT_TRUE(no(QStringLiteral("BLOCO OBSERVA")).isValid());
    EXPECT_TRUE(w->SBValidaInformacoes->isEnabled());

    // Validated empty: only the condition of operation is asked for.
    valida();
    EXPECT_FALSE(erros->isHidden());
    EXPECT_EQ(lista(), (std::vector<std::string>{
                           "Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento."}));

    // From the list to block 03; the establishment is in activity.
    abreLinha(QStringLiteral("Bloco03 Erro: 354"));
    ASSERT_EQ(classeAtiva(), "TFrmBloco03");
    EXPECT_TRUE(erros->isHidden());
    auto* v031 = qobject_cast<ui::TDBRadioGroup*>(bloco("TFrmBloco03")->control(QStringLiteral("V031")));
    ASSERT_TRUE(v031);
    QTest::mouseClick(v031->button(0), Qt::LeftButton, {}, QPoint(4, v031->button(0)->height() / 2));
    EXPECT_EQ(v031->value(), "1");

    // Block 05: one installation; its attendance boxes were never ticked.
    clica(QStringLiteral("BLOCO 05"));
    ASSERT_EQ(classeAtiva(), "TFrmBloco05");
    digita("TFrmBloco05", "V0502", QStringLiteral("3"));

    // Block 13: a row whose two halves disagree.
    clica(QStringLiteral("BLOCO 13"));
    ASSERT_EQ(classeAtiva(), "TFrmBloco13");
    digita("TFrmBloco13", "V13031", QStringLiteral("2"));
    digita("TFrmBloco13", "V13034", QStringLiteral("1"));

    valida();
    EXPECT_FALSE(tem("Bloco03 Erro: 354"));
    EXPECT_TRUE(tem("Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04."));
    EXPECT_FALSE(tem("Bloco05 Erro: 302"));
    EXPECT_TRUE(tem("Bloco05 Erro: 349 - Verificar a coerência das informações do Atendimento"));
    EXPECT_TRUE(tem("Bloco13 Erro: 326B - Verificar os totais de pessoal de saúde nível superior"));
    EXPECT_FALSE(tem("Bloco13 Erro: 326A"));
    const auto l = lista();
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end())) << "the list keeps its lines in text order";

    // Mended from the list, validated again.
    abreLinha(QStringLiteral("Bloco13 Erro: 326B"));
    ASSERT_EQ(classeAtiva(), "TFrmBloco13");
    EXPECT_EQ(caixa("TFrmBloco13", "V13034")->text(), "1");
    digita("TFrmBloco13", "V13034", QStringLiteral("2"));
    valida();
    EXPECT_FALSE(tem("Bloco13 Erro: 326B"));
    EXPECT_TRUE(tem("Bloco05 Erro: 349"));

    // What was typed is on disk, with the simplified form's fixed answer.
    Disco disco = relDisco();
    EXPECT_EQ(disco.t(store::TableId::T0104).asString("V031"), "1");
    EXPECT_EQ(disco.t(store::TableId::T0104).asString("V033"), "2");
    EXPECT_EQ(disco.t(store::TableId::T0511).asString("V0502"), "3");
    EXPECT_EQ(disco.t(store::TableId::T0511).asString("PAR_AMB"), "F");
    EXPECT_EQ(disco.t(store::TableId::T1213).asString("V13031"), "2");
    EXPECT_EQ(disco.t(store::TableId::T1213).asString("V13034"), "2");
    EXPECT_EQ(disco.t(store::TableId::Cad).asString("TIPO_FORM"), "S");
}

} // namespace
} // namespace orv::test
