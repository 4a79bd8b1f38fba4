#include "errors/ui/frm_relacao_erros.h"

#include "check/printable_copy.h"
#include "store/prompter.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace orv::check::ui {

TFrmRelacaoErros::TFrmRelacaoErros(Prompter& prompter, std::string pastaDados, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), prompter_(prompter),
      pasta_(std::move(pastaDados))
{
    setObjectName(QStringLiteral("FrmRelacaoErros"));
    setWindowTitle(QStringLiteral("Relação de Erros"));
    setModal(false);

    auto* PanelBotoes = new QWidget(this);
    PanelBotoes->setObjectName(QStringLiteral("PanelBotoes"));
    SpeedButtonSair = new QToolButton(PanelBotoes);
    SpeedButtonSair->setObjectName(QStringLiteral("SpeedButtonSair"));
    SpeedButtonSair->setToolTip(QStringLiteral("Saída"));
    SpeedButtonSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButtonSair->setIconSize(QSize(24, 24));
    SpeedButtonSair->setAutoRaise(true);

    BitBtnImprimir = new QPushButton(QStringLiteral("IMPRIME RELAÇÃO ERROS"), PanelBotoes);
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    BitBtnImprimir->setAutoDefault(false);
    QFont f = BitBtnImprimir->font();
    f.setBold(true);
    f.setPixelSize(13);
    BitBtnImprimir->setFont(f);
    BitBtnImprimir->setStyleSheet(QStringLiteral("color: navy;"));

    auto* barra = new QHBoxLayout(PanelBotoes);
    barra->setContentsMargins(4, 4, 4, 4);
    barra->addWidget(SpeedButtonSair);
    barra->addStretch(1);
    barra->addWidget(BitBtnImprimir);

    auto negrito = [this](const QString& texto) {
        auto* l = new QLabel(texto, this);
        QFont lf = l->font();
        lf.setBold(true);
        l->setFont(lf);
        return l;
    };

    ListBoxRelacaoErros = new QListWidget(this);
    ListBoxRelacaoErros->setObjectName(QStringLiteral("ListBoxRelacaoErros"));
    ListBoxRelacaoErros->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBoxRelacaoErros->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxRelacaoErros->setAccessibleName(QStringLiteral("Relação de Erros"));
    SpeedButtonSair->setAccessibleName(QStringLiteral("Saída"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PanelBotoes);
    layout->addWidget(negrito(QStringLiteral("Relação de Erros encontrados na última crítica realizada.")));
    layout->addWidget(negrito(QStringLiteral("De um duplo clique no erro para acessar o Bloco correspondente.")));
    layout->addWidget(ListBoxRelacaoErros, 1);

    connect(SpeedButtonSair, &QToolButton::clicked, this, &QWidget::hide);
    connect(BitBtnImprimir, &QPushButton::clicked, this, &TFrmRelacaoErros::imprime);
    connect(ListBoxRelacaoErros, &QListWidget::itemDoubleClicked, this, &TFrmRelacaoErros::duploClique);
    ListBoxRelacaoErros->installEventFilter(this);

    recarregaCopia();
}

TFrmRelacaoErros::~TFrmRelacaoErros()
{
    if (pasta_.empty() || !writeCopyAtEnd)
        return;
    // The copy outlives the program; a failure here has nobody left to tell
    // but the terminal.
    paradox::Status s = writePrintableCopy(pasta_, copia_);
    if (!s)
        std::fprintf(stderr, "%s\n", s.message().c_str());
}

void TFrmRelacaoErros::limpa()
{
    lista_.clear();
    ListBoxRelacaoErros->clear();
}

void TFrmRelacaoErros::atualiza()
{
    ListBoxRelacaoErros->clear();
    for (std::size_t i = 0; i < lista_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(lista_.items()[i]), ListBoxRelacaoErros);
        QStringList campos;
        if (const auto* fields = lista_.source(i).fields)
            for (const FieldRef& f : *fields)
                if (!campos.contains(QString::fromStdString(f.field), Qt::CaseInsensitive))
                    campos << QString::fromStdString(f.field);
        item->setData(fieldsRole, campos);
    }
    if (ListBoxRelacaoErros->count() > 0 && !ListBoxRelacaoErros->currentItem())
        ListBoxRelacaoErros->setCurrentRow(0);
}

void TFrmRelacaoErros::mostra()
{
    atualiza();
    showMaximized();
    raise();
    activateWindow();
    // The keyboard starts on the list's first line, so that Down and Enter
    // work at once.
    if (ListBoxRelacaoErros->count() > 0) {
        ListBoxRelacaoErros->setCurrentRow(0);
        ListBoxRelacaoErros->item(0)->setSelected(true);
    }
    ListBoxRelacaoErros->setFocus(Qt::ActiveWindowFocusReason);
}

void TFrmRelacaoErros::concludeRun(check::RunResult& run)
{
    atualiza();
    if (!run.gated)
        copia_ = std::move(run.copy);
}

void TFrmRelacaoErros::recarregaCopia()
{
    if (pasta_.empty())
        return;
    std::vector<std::string> lida;
    paradox::Status s = readPrintableCopy(pasta_, lida);
    if (s) {
        copia_ = std::move(lida);
        return;
    }
    if (s.code() != paradox::Status::Code::Corrupt) {
        prompter_.error(std::string("ORV 2005"), s.message());
        return;
    }
    // Only the saved copy of a list: moved aside so that this is said once.
    const paradox::Status aside = setAsideDamagedCopy(pasta_);
    std::string texto = "A cópia salva da última relação de erros (" + std::string(printableCopyName) +
                        ") não pôde ser lida.\n\nNenhuma resposta do questionário foi afetada: a próxima "
                        "validação refaz essa cópia.";
    if (aside)
        texto += "\n\nO arquivo danificado foi guardado como " + std::string(damagedCopyName) + ".";
    else
        texto += "\n\n" + aside.message();
    prompter_.inform(std::string("ORV 2005"), texto);
}

void TFrmRelacaoErros::duploClique()
{
    QListWidgetItem* item = ListBoxRelacaoErros->currentItem();
    if (!item)
        return;
    if (aoAbrirLinha)
        aoAbrirLinha(item->text(), item->data(fieldsRole).toStringList());
}

int AjustaLarguraLista(QListWidget* lista)
{
    const QFontMetrics medida(lista->font());
    int maior = 0;
    for (int i = 0; i < lista->count(); ++i)
        maior = std::max(maior, medida.horizontalAdvance(lista->item(i)->text()));
    const int largura = maior + 100;
    const int altura = medida.height() + 2;
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setSizeHint(QSize(largura, altura));
    return largura;
}

void TFrmRelacaoErros::ListBoxRelacaoErrosEnter() { AjustaLarguraLista(ListBoxRelacaoErros); }

bool TFrmRelacaoErros::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBoxRelacaoErros && event->type() == QEvent::FocusIn)
        ListBoxRelacaoErrosEnter();
    // Enter on a line does what the double-click does.
    if (watched == ListBoxRelacaoErros && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            duploClique();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmRelacaoErros::imprime()
{
    if (aoImprimir) {
        aoImprimir();
        return;
    }
    prompter_.inform(std::string("ORV 2005"), "Função ainda não disponível nesta versão.");
}

} // namespace orv::check::ui
