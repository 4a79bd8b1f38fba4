#include "entry/frm_bloco01.h"

#include "store/data_module.h"
#include "store/prompter.h"
#include "ui/context.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/field_writes.h"
#include "ui/screen_fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::entry {

namespace {

const char* const descricoes[3] = {
    "Para estabelecimentos que prestam atendimento a pacientes em regime ambulatorial, de "
    "emergência ou de internação.",
    "Para estabelecimentos que não prestam consultas ambulatoriais e realizam exclusivamente "
    "serviços de apoio à diagnose e terapia.",
    "Para estabelecimentos que prestam atendimento ambulatorial de menor complexidade, "
    "capacitados a executar atividades básicas de saúde.",
};
const char* const codigosTipo[3] = {"H", "D", "S"};

const std::string caption = "ORV 2005";
const std::string confirmacao = "CONFIRMAÇÃO";

// The text read as an integer, 0 when it is not one.
long long inteiro(const QString& texto)
{
    bool ok = false;
    long long v = texto.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

bool codigoUFValido(int uf)
{
    return (uf >= 11 && uf <= 17) || (uf >= 21 && uf <= 29) || (uf >= 31 && uf <= 33) || uf == 35 ||
           (uf >= 41 && uf <= 43) || (uf >= 50 && uf <= 53);
}

bool prefixoValido(const QString& t)
{
    const QString p = t.left(2);
    return t.size() == 10 && (p == u"99" || p == u"02" || p == u"05");
}

QString raizCNPJ(const QString& m) { return m.mid(0, 2) + m.mid(3, 3) + m.mid(7, 3); }

bool cnpjConfere(const QString& m)
{
    std::optional<bool> r = CNPJValido(m.toStdString());
    return r.has_value() && *r;
}

} // namespace

TFrmBloco01::TFrmBloco01(ui::Context& contexto, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), contexto_(contexto),
      dados_(contexto.dados), prompter_(contexto.prompter)
{
    setObjectName(QStringLiteral("FrmBloco01"));
    setWindowTitle(QStringLiteral("ORV 2005"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Dtstbl0104 = new ui::TDataSource(contexto_, QStringLiteral("Dtstbl0104"), this);

    // Built from top to bottom, the order in which the clerk meets them.
    QLabel* titulo = buildTitle();
    // The questions scroll when the screen is too small for them; the
    // title and the buttons stay in sight.
    auto* rolagem = new ui::FitScrollArea(this);
    rolagem->setObjectName(QStringLiteral("ScrollBoxIdentificacao"));
    rolagem->setFocusPolicy(Qt::NoFocus);
    auto* conteudo = new QWidget(rolagem);
    conteudo->setObjectName(QStringLiteral("PanelPerguntas"));
    auto* corpo = new QVBoxLayout(conteudo);
    corpo->setContentsMargins(12, 8, 12, 4);
    buildWelcome(corpo);
    buildFormType(corpo);
    buildEstablishment(corpo);
    buildOutsourcing(corpo);
    buildNumbers(corpo);
    rolagem->setWidget(conteudo);
    auto* rodape = new QVBoxLayout;
    rodape->setContentsMargins(12, 4, 12, 12);
    buildButtons(rodape);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titulo);
    layout->addWidget(rolagem, 1);
    layout->addLayout(rodape);
    setMinimumWidth(560);

    setOptionHeights();
    setTabChain();
    connectAnswers();

    lblDescricao->hide();
    lockAnswers();
}

QLabel* TFrmBloco01::buildTitle()
{
    auto* titulo = new QLabel(QStringLiteral("Bloco 1 - Identificação do Questionário"), this);
    titulo->setObjectName(QStringLiteral("PanelTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setAutoFillBackground(true);
    titulo->setStyleSheet(QStringLiteral("background: navy; color: white; font-weight: bold; padding: 6px;"));
    return titulo;
}

void TFrmBloco01::buildWelcome(QVBoxLayout* corpo)
{
    auto* bemVindo = new QLabel(QStringLiteral("Bem vindo ao Sistema de Coleta do ZOLT"), this);
    QFont fb = bemVindo->font();
    fb.setBold(true);
    fb.setPointSize(fb.pointSize() + 3);
    bemVindo->setFont(fb);
    bemVindo->setAlignment(Qt::AlignCenter);
    auto* orv = new QLabel(QStringLiteral("ORV2005"), this);
    orv->setFont(fb);
    orv->setAlignment(Qt::AlignCenter);
    auto* instrucao =
        new QLabel(QStringLiteral("Para iniciar a digitação dos dados da pesquisa, favor informar o Número Cadastral, "
                                  "Tipo de Formulário e o Tipo de Estabelecimento que estão registrados na etiqueta do "
                                  "disquete e o tipo de Terceirização. Informe também o CNPJ."),
                   this);
    instrucao->setWordWrap(true);
    corpo->addWidget(bemVindo);
    corpo->addWidget(orv);
    corpo->addWidget(instrucao);
}

void TFrmBloco01::buildFormType(QVBoxLayout* corpo)
{
    // Three columns.
    Tipo_Form = new QGroupBox(QStringLiteral("Tipo Formulário"), this);
    Tipo_Form->setObjectName(QStringLiteral("Tipo_Form"));
    rbHospitalar = new QRadioButton(QStringLiteral("Hospitalar"), Tipo_Form);
    rbDiagnose = new QRadioButton(QStringLiteral("Diagnose"), Tipo_Form);
    rbSimplificado = new QRadioButton(QStringLiteral("Simplificado"), Tipo_Form);
    rbHospitalar->setObjectName(QStringLiteral("rbHospitalar"));
    rbDiagnose->setObjectName(QStringLiteral("rbDiagnose"));
    rbSimplificado->setObjectName(QStringLiteral("rbSimplificado"));
    grupoTipo_ = new QButtonGroup(this);
    auto* lt = new QHBoxLayout(Tipo_Form);
    int id = 0;
    for (QRadioButton* rb : {rbHospitalar, rbDiagnose, rbSimplificado}) {
        grupoTipo_->addButton(rb, id++);
        lt->addWidget(rb);
    }

    lblDescricao = new QLabel(this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    lblDescricao->setWordWrap(true);
    // Its place is kept while it is hidden and fits the longest description,
    // so that nothing below it moves when a form type is chosen.
    lblDescricao->setMinimumHeight(lblDescricao->fontMetrics().lineSpacing() * 3 + 4);
    QSizePolicy reserva = lblDescricao->sizePolicy();
    reserva.setRetainSizeWhenHidden(true);
    lblDescricao->setSizePolicy(reserva);
    lblDescricao->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    corpo->addWidget(Tipo_Form);
    corpo->addWidget(lblDescricao);
}

ui::TDBEdit* TFrmBloco01::numberBox(const char* campo)
{
    auto* box = new ui::TDBEdit(this);
    box->setObjectName(QString::fromLatin1(campo));
    box->setDataField(QString::fromLatin1(campo));
    box->setDataSource(Dtstbl0104);
    box->setEntryWidth(3);
    box->setWholeNumber(true); // a total, an order number
    box->setMaximumWidth(60);
    box->installEventFilter(this);
    return box;
}

void TFrmBloco01::buildEstablishment(QVBoxLayout* corpo)
{
    V012 = new QGroupBox(QStringLiteral("02 - Tipo de Estabelecimento"), this);
    V012->setObjectName(QStringLiteral("V012"));
    rbUnico = new QRadioButton(QStringLiteral("01 - Único"), V012);
    rbTerceirizado = new QRadioButton(QStringLiteral("02 - Terceirizado"), V012);
    rbComTerceirizacao = new QRadioButton(QStringLiteral("03 - com Terceirização"), V012);
    rbUnico->setObjectName(QStringLiteral("rbUnico"));
    rbTerceirizado->setObjectName(QStringLiteral("rbTerceirizado"));
    rbComTerceirizacao->setObjectName(QStringLiteral("rbComTerceirizacao"));
    grupoV012_ = new QButtonGroup(this);
    auto* le = new QVBoxLayout(V012);
    int id = 0;
    for (QRadioButton* rb : {rbUnico, rbTerceirizado, rbComTerceirizacao}) {
        grupoV012_->addButton(rb, id++);
        le->addWidget(rb);
    }

    V012A = numberBox("V012A");
    auto* lblV012A = new QLabel(QStringLiteral("Total de Terceirizações"), this);
    V012A->setProperty(ui::TDBControl::kItemProperty, QStringLiteral("Total de Terceirizações, bloco 01"));

    auto* estab = new QHBoxLayout;
    estab->addWidget(V012, 1);
    auto* total = new QVBoxLayout;
    total->addStretch(1);
    total->addWidget(lblV012A);
    total->addWidget(V012A);
    total->addStretch(1);
    estab->addLayout(total);
    corpo->addLayout(estab);
}

void TFrmBloco01::buildOutsourcing(QVBoxLayout* corpo)
{
    GBV013 = new QGroupBox(QStringLiteral("03 - Tipo de Terceirização"), this);
    GBV013->setObjectName(QStringLiteral("GBV013"));
    const char* nomes[4] = {"V013A", "V013B", "V013C", "V013D"};
    const char* textos[4] = {"01 - Ambulatorial", "02 - Emergência", "03 - Internação", "04 - SADT"};
    auto* lg = new QGridLayout(GBV013);
    for (int i = 0; i < 4; ++i) {
        auto* cb = new QCheckBox(QString::fromUtf8(textos[i]), GBV013);
        cb->setObjectName(QString::fromLatin1(nomes[i]));
        V013[static_cast<std::size_t>(i)] = cb;
        lg->addWidget(cb, i / 2, i % 2);
        connect(cb, &QCheckBox::toggled, this,
                [this, i](bool marcado) { flags_[static_cast<std::size_t>(i)] = marcado ? "T" : "F"; });
    }
    corpo->addWidget(GBV013);
}

void TFrmBloco01::buildNumbers(QVBoxLayout* corpo)
{
    NUMCAD = new QLineEdit(this);
    NUMCAD->setObjectName(QStringLiteral("NUMCAD"));
    NUMCAD->setMaxLength(10);
    NUMCAD->setMinimumWidth(NUMCAD->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 24);
    NUMCAD->installEventFilter(this);
    auto* lblNumCad = new QLabel(QStringLiteral("04 - Número Cadastral"), this);

    V015 = numberBox("V015");
    auto* lblV015 = new QLabel(QStringLiteral("05 - Número de Ordem dos Terceirizados"), this);
    V015->setProperty(ui::TDBControl::kItemProperty,
                      QStringLiteral("05 - Número de Ordem dos Terceirizados, bloco 01"));

    V028 = new QLineEdit(this);
    V028->setObjectName(QStringLiteral("V028"));
    V028->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    // Wide enough for the whole masked text, whatever the desktop's font.
    V028->setMinimumWidth(V028->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 24);
    V028->installEventFilter(this);
    auto* lblV028 = new QLabel(QStringLiteral("CNPJ"), this);

    auto* campos = new QGridLayout;
    campos->addWidget(lblNumCad, 0, 0);
    campos->addWidget(NUMCAD, 0, 1);
    campos->addWidget(lblV015, 1, 0);
    campos->addWidget(V015, 1, 1);
    campos->addWidget(lblV028, 2, 0);
    campos->addWidget(V028, 2, 1);
    campos->setColumnStretch(2, 1);
    corpo->addLayout(campos);
}

void TFrmBloco01::buildButtons(QVBoxLayout* corpo)
{
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancel);
    corpo->addLayout(botoes);
}

void TFrmBloco01::setOptionHeights()
{
    // A capital's accent ("Único") rises above the font's ascent; without a
    // little room the buttons would cut it off.
    const int alturaOpcao = fontMetrics().height() + 6;
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{rbHospitalar, rbDiagnose, rbSimplificado, rbUnico, rbTerceirizado,
                                                 rbComTerceirizacao, V013[0], V013[1], V013[2], V013[3]})
        b->setMinimumHeight(alturaOpcao);
}

void TFrmBloco01::setTabChain()
{
    // Tab order follows the questions from top to bottom.
    setTabOrder(rbHospitalar, rbUnico);
    setTabOrder(rbUnico, V013[0]);
    for (std::size_t i = 0; i + 1 < V013.size(); ++i)
        setTabOrder(V013[i], V013[i + 1]);
    setTabOrder(V013[3], V012A);
    setTabOrder(V012A, NUMCAD);
    setTabOrder(NUMCAD, V015);
    setTabOrder(V015, V028);
    setTabOrder(V028, btnOk);
    setTabOrder(btnOk, btnCancel);
}

void TFrmBloco01::connectAnswers()
{
    connect(grupoTipo_, &QButtonGroup::idToggled, this, [this](int i, bool marcado) {
        if (marcado)
            escolheTipoForm(i);
    });
    connect(grupoV012_, &QButtonGroup::idToggled, this, [this](int i, bool marcado) {
        if (marcado)
            escolheEstabelecimento(i);
    });
    connect(btnOk, &QPushButton::clicked, this, &TFrmBloco01::ok);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmBloco01::reject);
}

void TFrmBloco01::lockAnswers()
{
    // Until the form type is chosen, nothing below it can be answered.
    pinta(V012A, false);
    pinta(V015, false);
    for (QCheckBox* cb : V013)
        cb->setEnabled(false);
    V012->setEnabled(false);
}

TFrmBloco01::~TFrmBloco01() = default;

void TFrmBloco01::abre()
{
    Dtstbl0104->setDataSet(&dados_.tbl0104());
    lockAnswers();
    ui::fitToScreen(this);
    show();
    raise();
    activateWindow();
    focaTipoForm();
}

QString TFrmBloco01::textoCNPJ() const
{
    QString m = V028->displayText();
    m.replace(u'_', u' ');
    return m;
}

int TFrmBloco01::estabelecimento() const { return grupoV012_->checkedId(); }

void TFrmBloco01::focaTipoForm()
{
    QAbstractButton* b = grupoTipo_->checkedButton();
    (b ? b : rbHospitalar)->setFocus(Qt::OtherFocusReason);
}

void TFrmBloco01::mensagem(const char* texto) { prompter_.inform(caption, texto); }

void TFrmBloco01::pinta(QLineEdit* box, bool habilitado)
{
    box->setEnabled(habilitado);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, habilitado ? QColor(Qt::white) : palette().color(QPalette::Window));
    box->setPalette(p);
}

void TFrmBloco01::limpaSelecaoV012()
{
    grupoV012_->setExclusive(false);
    for (QAbstractButton* b : grupoV012_->buttons())
        b->setChecked(false);
    grupoV012_->setExclusive(true);
}

void TFrmBloco01::reinicia(bool completo)
{
    // The two totals live in T_0104 from the start: the record is made here
    // when the table is still empty.
    paradox::Status s =
        ui::writeFields(dados_.tbl0104(), {{"V012A", std::nullopt}, {"V015", std::nullopt}}, ui::Record::FirstOrNew);
    if (!s)
        prompter_.error(caption, s.message());
    Dtstbl0104->refresh();

    for (QCheckBox* cb : V013) {
        cb->setChecked(false);
        cb->setEnabled(false);
    }
    NUMCAD->clear();
    V028->clear();

    if (completo) {
        limpaSelecaoV012();
        V012->setEnabled(true);
        pinta(V012A, false);
        pinta(V015, false);
    }
}

void TFrmBloco01::escolheTipoForm(int id)
{
    if (id < 0 || id > 2) {
        mensagem("TIPO DE INFORMANTE É OBRIGATÓRIO !!!");
        focaTipoForm();
        return;
    }
    contexto_.SessaoTipoForm = codigosTipo[id];
    lblDescricao->setText(QString::fromUtf8(descricoes[id]));
    lblDescricao->show();
    if (id != 2) {
        reinicia(true);
        return;
    }
    // Simplified form: one establishment only. Choosing it runs the
    // establishment handling even when "01" stood already, so that the later
    // answers are cleared as with the other form types.
    V012->setEnabled(true);
    if (!rbUnico->isChecked())
        rbUnico->setChecked(true); // runs escolheEstabelecimento(0)
    else
        escolheEstabelecimento(0);
    pinta(V012A, false);
    V012->setEnabled(false);
}

void TFrmBloco01::escolheEstabelecimento(int id)
{
    reinicia(false);

    const std::string& tipo = contexto_.SessaoTipoForm;
    if (tipo == "S" && (id == 1 || id == 2)) {
        mensagem("TIPO DE ESTABELECIMENTO INVÁLIDO PARA O TIPO DE INFORMANTE!!!");
        rbUnico->setChecked(true); // runs this handling again for "01"
        focaTipoForm();
        return;
    }
    if (tipo == "D") {
        if (id == 2) {
            tipoEstabelecimento_ = "3";
            for (std::size_t i = 0; i < 3; ++i)
                V013[i]->setEnabled(false);
            V013[3]->setChecked(true);
            flags_[3] = "T";
            V013[3]->setEnabled(false);
            pinta(V012A, true);
            pinta(V015, false);
        } else if (id == 1) {
            pinta(V015, true);
            V013[3]->setChecked(false);
            flags_[3] = "F";
            V013[3]->setEnabled(false);
        }
    }
    if (id == 0) {
        tipoEstabelecimento_ = "1";
        pinta(V012A, false);
        for (QCheckBox* cb : V013)
            cb->setEnabled(false);
        pinta(V015, false);
    } else if (id == 1) {
        tipoEstabelecimento_ = "2";
        pinta(V012A, false);
        for (QCheckBox* cb : V013)
            cb->setEnabled(false);
    }
    if (tipo == "H" && id == 2) {
        tipoEstabelecimento_ = "3";
        pinta(V012A, true);
        for (QCheckBox* cb : V013)
            cb->setEnabled(true);
        pinta(V015, false);
    }
    if (tipo == "H" && id == 1)
        pinta(V015, true);
}

void TFrmBloco01::saiDeTotal(ui::TDBEdit* box, const char* pergunta)
{
    if (!box->commit())
        return; // the box keeps the focus with the refused text
    paradox::Table* t = box->table();
    if (!t)
        return;
    const std::string campo = box->dataField().toStdString();
    if (t->isNull(campo) || inteiro(QString::fromStdString(t->asString(campo))) <= 10)
        return;
    if (!prompter_.askYesNo(confirmacao, pergunta, PromptButton::No)) {
        paradox::Status s = t->state() == paradox::State::Browse ? t->edit() : paradox::Status::ok();
        if (s)
            s = t->setNull(campo);
        if (!s)
            prompter_.error(caption, s.message());
        box->reload();
    }
    focaTipoForm();
}

void TFrmBloco01::saiDeNumCad()
{
    const QString t = NUMCAD->text();
    if (t.size() == 10) {
        bool numero = false;
        int uf = t.mid(2, 2).toInt(&numero);
        if (!numero) {
            prompter_.error(caption, "'" + t.mid(2, 2).toStdString() + "' não é um valor inteiro válido.");
            focaTipoForm();
            return;
        }
        if (!codigoUFValido(uf)) {
            mensagem("NÚMERO DE CADASTRO INVÁLIDO !!!");
            focaTipoForm();
            return;
        }
    }
    if (!prefixoValido(t)) {
        mensagem("NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!");
        focaTipoForm();
    }
}

// False when the box keeps the focus.
bool TFrmBloco01::saiDeCNPJ()
{
    const QString m = textoCNPJ();
    const bool algumDigito = m.contains(QRegularExpression(QStringLiteral("[0-9]")));
    if (V028->isModified() && algumDigito && !V028->hasAcceptableInput()) {
        prompter_.error(caption, "CNPJ incompleto: digite os 14 dígitos ou apague o que foi digitado.");
        V028->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (raizCNPJ(m) == u"00000000") {
        mensagem("CNPJ INVÁLIDO");
        V028->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!cnpjConfere(m)) {
        mensagem("CNPJ INVÁLIDO");
        focaTipoForm();
    }
    return true;
}

bool TFrmBloco01::eventFilter(QObject* watched, QEvent* event)
{
    // An empty masked box takes its digits from its first position, wherever
    // the mouse put the cursor: the digits would otherwise land mid-mask.
    if (watched == V028 && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)) {
        const QString texto = V028->text();
        const bool vazio = std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
        const bool digitando = event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
                               static_cast<QKeyEvent*>(event)->text().at(0).isPrint();
        if (vazio && (digitando || event->type() == QEvent::MouseButtonRelease) && !V028->hasSelectedText())
            V028->setCursorPosition(0);
    }
    if (event->type() == QEvent::FocusOut && !verificando_) {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A box popping up or the window losing focus is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // A check's own message box takes the focus away again: that is
            // no leaving, until the check is over.
            const QScopedValueRollback<bool> verificando(verificando_, true);
            if (watched == V012A)
                saiDeTotal(V012A, "CONFIRMA O VALOR INFORMADO \r\nPARA O TOTAL DE TERCEIRIZAÇÕES ?");
            else if (watched == V015)
                saiDeTotal(V015, "CONFIRMA O VALOR INFORMADO \r\nPARA O NÚMERO DE ORDEM DOS TERCEIRIZADOS ?");
            else if (watched == NUMCAD)
                saiDeNumCad();
            else if (watched == V028)
                saiDeCNPJ();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmBloco01::ok()
{
    const QString m = textoCNPJ();
    if (raizCNPJ(m) == u"00000000" || !cnpjConfere(m)) {
        mensagem("CNPJ INVÁLIDO");
        focaTipoForm();
        return;
    }
    if (grupoTipo_->checkedId() < 0) {
        mensagem("TIPO DE FORMULÁRIO É OBRIGATÓRIO !!!");
        contexto_.marcaSaida();
        focaTipoForm();
        return;
    }
    const int estab = estabelecimento();
    if (estab < 0) {
        mensagem("TIPO DE ESTABELECIMENTO É OBRIGATÓRIO !!!");
        (rbUnico->isEnabled() ? rbUnico : static_cast<QWidget*>(V012))->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (estab == 2 && inteiro(V012A->text()) == 0) {
        mensagem("TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!");
        V012A->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (contexto_.SessaoTipoForm == "H" && estab == 2) {
        bool algum = false;
        for (QCheckBox* cb : V013)
            algum = algum || cb->isChecked();
        if (!algum) {
            mensagem("TIPO DE TERCEIRIZAÇÃO É OBRIGATÓRIA !!!");
            V013[0]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!prefixoValido(NUMCAD->text())) {
        mensagem("NÚMERO CADASTRAL É OBRIGATÓRIO !!!");
        NUMCAD->setFocus(Qt::OtherFocusReason);
        return;
    }
    cnpjDigitos_ = (m.mid(0, 2) + m.mid(3, 3) + m.mid(7, 3) + m.mid(11, 4) + m.mid(16, 2)).toStdString();
    if (!gravaQuestionario())
        return;
    encerra(true);
}

bool TFrmBloco01::gravaQuestionario()
{
    // What was typed in the two totals reaches T_0104 before it is posted.
    paradox::Status s = Dtstbl0104->flushPendingEdits();
    const std::string numcad = NUMCAD->text().toStdString();
    const TableId ordem[] = {TableId::T0104, TableId::T0511, TableId::T0511A, TableId::T1213, TableId::T1213A,
                             TableId::T1416, TableId::T1720, TableId::T2124,  TableId::Obs,   TableId::Cad};
    for (TableId id : ordem) {
        if (!s)
            break;
        paradox::Table& t = dados_.tabela(id);
        if (!t.isOpen()) {
            s = paradox::Status::error(paradox::Status::Code::WrongState,
                                       "A tabela " + std::string(tableSchema(id).name) + " não está aberta.");
            break;
        }
        std::vector<ui::FieldValue> valores = {{"NUMCAD", numcad},
                                               {"V028", cnpjDigitos_},
                                               {"V012", tipoEstabelecimento_},
                                               {"TIPO_FORM", contexto_.SessaoTipoForm}};
        if (id == TableId::Cad) {
            const char* nomes[4] = {"V013A", "V013B", "V013C", "V013D"};
            for (std::size_t i = 0; i < 4; ++i)
                valores.push_back({nomes[i], flags_[i]});
        }
        s = ui::writeFields(t, valores, ui::Record::FirstOrNew);
    }
    if (!s) {
        prompter_.error(caption, s.message());
        return false;
    }
    return true;
}

void TFrmBloco01::encerra(bool criado)
{
    if (encerrado_)
        return;
    encerrado_ = true;
    contexto_.SessaoNumCad = NUMCAD->text().toStdString();
    contexto_.SessaoCNPJ = cnpjDigitos_;
    // The boxes must not run their leave-checks while the dialog goes away.
    for (QObject* o : {static_cast<QObject*>(V012A), static_cast<QObject*>(V015), static_cast<QObject*>(NUMCAD),
                       static_cast<QObject*>(V028)})
        o->removeEventFilter(this);
    Dtstbl0104->setDataSet(nullptr);
    emit fechado(criado);
    close();
}

void TFrmBloco01::reject()
{
    contexto_.marcaSaida();
    encerra(false);
}

void TFrmBloco01::closeEvent(QCloseEvent* event)
{
    if (!encerrado_) {
        // Closed by the window manager: the same as "Cancel".
        contexto_.marcaSaida();
        encerra(false);
    }
    event->accept();
}

} // namespace orv::entry
