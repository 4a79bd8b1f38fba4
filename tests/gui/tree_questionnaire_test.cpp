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
    std::vector<std::string> list() const
    {
        std::vector<std::string> r;
        for (int i = 0; i < errors->ListBoxRelacaoErros->count(); ++i)
            r.push_back(errors->ListBoxRelacaoErros->item(i)->text().toStdString());
        return r;
    }
    bool has(const std::string& beginning) const
    {
        const auto l = list();
        return std::any_of(l.begin(), l.end(), [&](const std::string& m) { return m.rfind(beginning, 0) == 0; });
    }
    void validate()
    {
        w->SBValidaInformacoes->click();
        settle();
    }
    // Double-clicks a line of the list as it stands after a run.
    void openLine(const QString& beginning)
    {
        QListWidget* l = errors->ListBoxRelacaoErros;
        QListWidgetItem* dest = nullptr;
        for (int i = 0; i < l->count() && !dest; ++i)
            if (l->item(i)->text().startsWith(beginning))
                dest = l->item(i);
        ASSERT_TRUE(dest) << beginning.toStdString();
        l->scrollToItem(dest);
        const QRect r = l->visualItemRect(dest);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
};

TEST_F(QuestionnaireTest, CreatedFilledValidatedAndMended)
{
    w = std::make_unique<app::TFrmPrincipal>(*context);
    w->resize(1100, 760);
    errors = new errors::TFrmRelacaoErros(prompter, "", w.get());
    w->setErrorList(errors);
    w->show();
    settle();

    // Created in the identification dialog.
    w->newFormAction->trigger();
    entry::TFrmBloco01* d = w->FrmBloco01;
    ASSERT_TRUE(d);
    d->rbSimplified->click();
    d->rbSingle->click();
    d->NUMCAD->setText(QStringLiteral("0211000001"));
    d->V028->setText(QStringLiteral("11222333000181"));
    d->btnOk->click();
    settle();
    ASSERT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    ASSERT_FALSE(w->Panel1->isHidden());
    ASSERT_TRUE(node(QStringLiteral("BLOCO OBSERVA")).isValid());
    EXPECT_TRUE(w->SBValidaInformacoes->isEnabled());

    // Validated empty: only the condition of operation is asked for.
    validate();
    EXPECT_FALSE(errors->isHidden());
    EXPECT_EQ(list(), (std::vector<std::string>{
                          "Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento."}));

    // From the list to block 03; the establishment is in activity.
    openLine(QStringLiteral("Bloco03 Erro: 354"));
    ASSERT_EQ(activeClass(), "TFrmBloco03");
    EXPECT_TRUE(errors->isHidden());
    auto* v031 = qobject_cast<ui::TDBRadioGroup*>(block("TFrmBloco03")->control(QStringLiteral("V031")));
    ASSERT_TRUE(v031);
    QTest::mouseClick(v031->button(0), Qt::LeftButton, {}, QPoint(4, v031->button(0)->height() / 2));
    EXPECT_EQ(v031->value(), "1");

    // Block 05: one installation; its attendance boxes were never ticked.
    click(QStringLiteral("BLOCO 05"));
    ASSERT_EQ(activeClass(), "TFrmBloco05");
    typeIn("TFrmBloco05", "V0502", QStringLiteral("3"));

    // Block 13: a row whose two halves disagree.
    click(QStringLiteral("BLOCO 13"));
    ASSERT_EQ(activeClass(), "TFrmBloco13");
    typeIn("TFrmBloco13", "V13031", QStringLiteral("2"));
    typeIn("TFrmBloco13", "V13034", QStringLiteral("1"));

    validate();
    EXPECT_FALSE(has("Bloco03 Erro: 354"));
    EXPECT_TRUE(has("Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04."));
    EXPECT_FALSE(has("Bloco05 Erro: 302"));
    EXPECT_TRUE(has("Bloco05 Erro: 349 - Verificar a coerência das informações do Atendimento"));
    EXPECT_TRUE(has("Bloco13 Erro: 326B - Verificar os totais de pessoal de saúde nível superior"));
    EXPECT_FALSE(has("Bloco13 Erro: 326A"));
    const auto l = list();
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end())) << "the list keeps its lines in text order";

    // Mended from the list, validated again.
    openLine(QStringLiteral("Bloco13 Erro: 326B"));
    ASSERT_EQ(activeClass(), "TFrmBloco13");
    EXPECT_EQ(box("TFrmBloco13", "V13034")->text(), "1");
    typeIn("TFrmBloco13", "V13034", QStringLiteral("2"));
    validate();
    EXPECT_FALSE(has("Bloco13 Erro: 326B"));
    EXPECT_TRUE(has("Bloco05 Erro: 349"));

    // What was typed is on disk, with the simplified form's fixed answer.
    Disk disk = diskReport();
    EXPECT_EQ(disk.t(store::TableId::T0104).asString("V031"), "1");
    EXPECT_EQ(disk.t(store::TableId::T0104).asString("V033"), "2");
    EXPECT_EQ(disk.t(store::TableId::T0511).asString("V0502"), "3");
    EXPECT_EQ(disk.t(store::TableId::T0511).asString("PAR_AMB"), "F");
    EXPECT_EQ(disk.t(store::TableId::T1213).asString("V13031"), "2");
    EXPECT_EQ(disk.t(store::TableId::T1213).asString("V13034"), "2");
    EXPECT_EQ(disk.t(store::TableId::Cad).asString("TIPO_FORM"), "S");
}

} // namespace
} // namespace orv::test
