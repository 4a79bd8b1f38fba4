#include "entry/forms/block03.h"

#include "entry/picker.h"
#include "entry/picker_codes.h"
#include "paradox/table.h"
#include "store/prompter.h"
#include "ui/context.h"
#include "ui/db_check_box.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/db_radio_group.h"
#include "ui/field_writes.h"

#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStringList>

namespace orv::entry {

namespace {

const char* const kTitulo = "ZOLT - ORV 2005";

// Edit state from browse; a table already editing stays as it is.
paradox::Status emEdicao(paradox::Table& t)
{
    if (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert)
        return paradox::Status::ok();
    return t.edit();
}

} // namespace

const char* const TFrmBloco03::kEspecialidades[10] = {"V036A", "V036B", "V036C", "V036D", "V036E",
                                                      "V036F", "V036G", "V036H", "V036I", "V036J"};

TFrmBloco03::TFrmBloco03(ui::Context& contexto, QWidget* parent)
    : TFrmBloco(catalogue::formOf("TFrmBloco03"), contexto, parent)
{
    if (auto* caixa = qobject_cast<ui::TDBCheckBox*>(control(QStringLiteral("V030901"))))
        connect(caixa, &ui::TDBCheckBox::dbClicked, this, &TFrmBloco03::V030901Click);
    if (auto* grupo = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V031701"))))
        connect(grupo, &ui::TDBRadioGroup::dbClicked, this, &TFrmBloco03::V031701Click);
    if (auto* botao = qobject_cast<QPushButton*>(control(QStringLiteral("btnTipo"))))
        connect(botao, &QPushButton::clicked, this, &TFrmBloco03::btnTipoClick);
    if (ui::TDataSource* fonte = dataSource(QStringLiteral("Dtstbl0104")))
        connect(fonte, &ui::TDataSource::dataSetChanged, this, &TFrmBloco03::aoVincular);
}

void TFrmBloco03::aoAbrir(const std::string& tipo)
{
    tipoForm = tipo;
    if (QWidget* v031 = control(QStringLiteral("V031")))
        v031->setFocus(Qt::OtherFocusReason);
}

store::Prompter& TFrmBloco03::avisos() const { return contexto().prompter; }

paradox::Table* TFrmBloco03::tabela() const
{
    ui::TDataSource* fonte = dataSource(QStringLiteral("Dtstbl0104"));
    paradox::Table* t = fonte ? fonte->dataSet() : nullptr;
    return t && t->isOpen() ? t : nullptr;
}

void TFrmBloco03::aoVincular()
{
    // Only the first binding is the form's creation; later openings of the
    // same window rebind without adapting again.
    if (criado_ || !tabela())
        return;
    criado_ = true;
    FormCreate();
    // The opener hands the form type over once the tables are bound: the
    // type's part runs again when the opening is over.
    QPointer<TFrmBloco03> eu(this);
    QMetaObject::invokeMethod(
        this,
        [eu] {
            if (eu)
                eu->adaptaAoTipo();
        },
        Qt::QueuedConnection);
}

void TFrmBloco03::FormCreate()
{
    if (paradox::Table* t = tabela()) {
        if (QWidget* ligado = control(QStringLiteral("V031702"))) {
            const std::string computador = t->asString("V031701");
            if (computador == "2")
                ligado->setEnabled(false);
            else if (computador == "1")
                ligado->setEnabled(true);
        }
    }
    adaptaAoTipo();
}

void TFrmBloco03::adaptaAoTipo()
{
    auto* categoria = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V035")));
    if (tipoForm == "D" && categoria) {
        // Without "01 - Geral"; done once, whatever the number of runs.
        QStringList legendas, valores;
        for (const catalogue::BoundControl& b : catalogue::boundControls(catalogo())) {
            if (!b.item ||
                QString::fromStdString(b.binding->field).compare(QLatin1String("V035"), Qt::CaseInsensitive) != 0)
                continue;
            for (std::size_t i = 1; i < b.item->choices.size(); ++i) {
                legendas << QString::fromStdString(b.item->choices[i].caption);
                valores << QString::fromStdString(b.item->choices[i].value);
            }
        }
        if (!legendas.isEmpty() && categoria->count() == legendas.size() + 1)
            categoria->setItems(legendas, valores);
    }
    if (tipoForm == "S") {
        if (categoria)
            categoria->setEnabled(false);
        if (QWidget* atendimento = control(QStringLiteral("V033")))
            atendimento->setEnabled(false);
    }
}

void TFrmBloco03::V030901Click()
{
    auto* caixa = qobject_cast<ui::TDBCheckBox*>(control(QStringLiteral("V030901")));
    auto* gerente = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V0310")));
    if (!caixa || !gerente)
        return;
    if (caixa->checkState() == Qt::Checked) {
        gerente->setEnabled(true);
        return;
    }
    paradox::Table* t = tabela();
    if (t && !t->isEmpty() && !limpandoGerente_) {
        const QScopedValueRollback<bool> limpando(limpandoGerente_, true);
        paradox::Status st = ui::writeFields(*t, {{"V0310", std::nullopt}, {"V030901", ui::TDBCheckBox::kUnticked}});
        if (st)
            st = t->edit();
        if (!st && st.code() != paradox::Status::Code::Refused)
            avisos().error(std::nullopt, st.message());
        gerente->reload();
        // A blank field shows greyed; it now holds "F".
        if (caixa->checkState() == Qt::PartiallyChecked && !caixa->hasPendingEdit())
            caixa->reload();
    }
    gerente->setEnabled(false);
}

void TFrmBloco03::V031701Click()
{
    auto* computador = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V031701")));
    auto* ligado = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V031702")));
    if (!computador || !ligado)
        return;
    if (computador->itemIndex() != 1) {
        ligado->setEnabled(true);
        return;
    }
    if (paradox::Table* t = tabela(); t && !t->isEmpty()) {
        paradox::Status st = ui::writeFields(*t, {{"V031702", std::nullopt}});
        if (st)
            st = t->edit();
        if (!st && st.code() != paradox::Status::Code::Refused)
            avisos().error(std::nullopt, st.message());
        ligado->reload();
    }
    ligado->setEnabled(false);
}

void TFrmBloco03::btnTipoClick()
{
    // A code typed into a box and not yet written goes in first, so that
    // the picker neither counts it as empty nor writes over it.
    if (ui::TDataSource* fonte = dataSource(QStringLiteral("Dtstbl0104")))
        if (!fonte->flushPendingEdits())
            return;
    int vazias = 0;
    for (const char* campo : kEspecialidades)
        if (auto* caixa = qobject_cast<QLineEdit*>(control(QString::fromLatin1(campo))))
            if (caixa->text().trimmed().isEmpty())
                ++vazias;
    if (vazias == 0) {
        avisos().error(std::string(kTitulo), "Todos os Tipos de Especialidades estão preenchidos.");
        return;
    }
    EscolheEspecialidades(vazias);
}

void TFrmBloco03::EscolheEspecialidades(int limite)
{
    entry::TfrmTiposEspecialidades picker(avisos(), this);
    picker.preenche(entry::codigosEspecialidades(tipoForm));
    picker.limite = limite;
    if (picker.exec() != QDialog::Accepted)
        return;

    std::string resultado = picker.resultado.toStdString();
    paradox::Table* t = tabela();
    if (!t || t->isEmpty())
        return;
    bool escreveu = false;
    while (!resultado.empty()) {
        const std::size_t virgula = resultado.find(',');
        const std::string codigo = resultado.size() < 4 ? resultado : resultado.substr(0, virgula);
        paradox::Status st = emEdicao(*t);
        for (const char* campo : kEspecialidades) {
            if (!st || !t->isNull(campo))
                continue;
            st = t->setString(campo, codigo);
            if (st)
                escreveu = true;
            break; // the first empty box takes it; none left: the code is dropped
        }
        if (!st) {
            // The field checks have spoken for themselves.
            if (st.code() != paradox::Status::Code::Refused)
                avisos().error(std::nullopt, st.message());
            break;
        }
        resultado =
            resultado.size() < 4 || virgula == std::string::npos ? std::string() : resultado.substr(virgula + 1);
    }
    if (!escreveu)
        return;
    for (const char* campo : kEspecialidades)
        if (auto* caixa = dynamic_cast<ui::TDBControl*>(control(QString::fromLatin1(campo))))
            caixa->reload();
}

} // namespace orv::entry
