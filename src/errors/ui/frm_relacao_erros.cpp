/*
 * Shows the messages of a check run, opens the place a line refers to and looks after the
 * printable copy. The rules fill list_, refresh() turns it into rows that carry their fields and
 * rule as item data, and a double-click or Enter hands that data to onOpenLine. copy_ is separate
 * from list_: it is loaded at construction, replaced by concludeRun() and written by the
 * destructor, so clearing the list does not touch it.
 */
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

namespace orv::errors {

TFrmRelacaoErros::TFrmRelacaoErros(store::Prompter& prompter, std::string dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), prompter_(prompter),
      folder_(std::move(dataFolder))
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
    // Push buttons in a QDialog are auto-default, which would let Enter press this one; Enter is
    // meant for the list.
    BitBtnImprimir->setAutoDefault(false);
    QFont f = BitBtnImprimir->font();
    f.setBold(true);
    f.setPixelSize(13);
    BitBtnImprimir->setFont(f);
    BitBtnImprimir->setStyleSheet(QStringLiteral("color: navy;"));

    auto* bar = new QHBoxLayout(PanelBotoes);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addWidget(SpeedButtonSair);
    bar->addStretch(1);
    bar->addWidget(BitBtnImprimir);

    auto bold = [this](const QString& text) {
        auto* l = new QLabel(text, this);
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
    layout->addWidget(bold(QStringLiteral("Relação de Erros encontrados na última crítica realizada.")));
    layout->addWidget(bold(QStringLiteral("De um duplo clique no erro para acessar o Bloco correspondente.")));
    layout->addWidget(ListBoxRelacaoErros, 1);

    // Only hides the window, so the list and its rows are still there when it is shown again.
    connect(SpeedButtonSair, &QToolButton::clicked, this, &QWidget::hide);
    connect(BitBtnImprimir, &QPushButton::clicked, this, &TFrmRelacaoErros::imprime);
    connect(ListBoxRelacaoErros, &QListWidget::itemDoubleClicked, this, &TFrmRelacaoErros::doubleClick);
    // The list's focus and key events reach eventFilter() through this; without it neither the row
    // widths nor Enter would work.
    ListBoxRelacaoErros->installEventFilter(this);

    // Comes last, and may already show a message: it needs prompter_ and folder_, both set by the
    // initialisers.
    reloadCopy();
}

TFrmRelacaoErros::~TFrmRelacaoErros()
{
    // With no folder, or with writeCopyAtEnd turned off by the owner, the file is left as it is.
    if (folder_.empty() || !writeCopyAtEnd)
        return;
    // The copy outlives the program; a failure here has nobody left to tell
    // but the terminal.
    paradox::Status s = check::writePrintableCopy(folder_, copy_);
    if (!s)
        std::fprintf(stderr, "%s\n", s.message().c_str());
}

// Empties the messages and the rows together. copy_ keeps the previous run's text until
// concludeRun() replaces it.
void TFrmRelacaoErros::clear()
{
    list_.clear();
    ListBoxRelacaoErros->clear();
}

void TFrmRelacaoErros::refresh()
{
    // Rebuilds all rows from list_, so calling it twice does not duplicate lines, and row i
    // matches message i.
    ListBoxRelacaoErros->clear();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(list_.items()[i]), ListBoxRelacaoErros);
        QStringList fieldNames;
        if (const auto* fields = list_.source(i).fields)
            for (const check::FieldRef& f : *fields)
                if (!fieldNames.contains(QString::fromStdString(f.field), Qt::CaseInsensitive))
                    fieldNames << QString::fromStdString(f.field);
        item->setData(fieldsRole, fieldNames);
        const check::MessageSource& source = list_.source(i);
        // Built from pointer and length, so the set's name needs no terminating zero.
        item->setData(ruleSetRole, QString::fromUtf8(source.set.data(), static_cast<qsizetype>(source.set.size())));
        item->setData(ruleRole, source.rule);
    }
    if (ListBoxRelacaoErros->count() > 0 && !ListBoxRelacaoErros->currentItem())
        ListBoxRelacaoErros->setCurrentRow(0);
}

void TFrmRelacaoErros::present()
{
    // The rows must exist before the first one can be selected below.
    refresh();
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

// Takes the run's copy by moving it, so run.copy must not be read afterwards; the statuses stay
// usable for the caller. A gated run leaves the earlier copy_ in place. The rows are refreshed
// here too, because present() runs only if the run calls its showList callback.
void TFrmRelacaoErros::concludeRun(check::RunResult& run)
{
    refresh();
    if (!run.gated)
        copy_ = std::move(run.copy);
}

void TFrmRelacaoErros::reloadCopy()
{
    if (folder_.empty())
        return;
    std::vector<std::string> read;
    paradox::Status s = check::readPrintableCopy(folder_, read);
    // The file is read into a local vector first, so a failed read leaves copy_ unchanged.
    if (s) {
        copy_ = std::move(read);
        return;
    }
    // Only a corrupt file is set aside. After any other failure the file stays where it is and the
    // error is told as such.
    if (s.code() != paradox::Status::Code::Corrupt) {
        prompter_.error(std::string("ORV 2005"), s.message());
        return;
    }
    // Only the saved copy of a list: moved aside so that this is said once.
    const paradox::Status aside = check::setAsideDamagedCopy(folder_);
    std::string text = "A cópia salva da última relação de erros (" + std::string(check::printableCopyName) +
                       ") não pôde ser lida.\n\nNenhuma resposta do questionário foi afetada: a próxima "
                       "validação refaz essa cópia.";
    // The message ends with the new name if the move worked, otherwise with the reason it did not.
    if (aside)
        text += "\n\nO arquivo danificado foi guardado como " + std::string(check::damagedCopyName) + ".";
    else
        text += "\n\n" + aside.message();
    prompter_.inform(std::string("ORV 2005"), text);
}

void TFrmRelacaoErros::doubleClick()
{
    // Uses the current item instead of the signal's argument because Enter arrives here too,
    // without one. It is null in an empty list.
    QListWidgetItem* item = ListBoxRelacaoErros->currentItem();
    if (!item)
        return;
    if (onOpenLine)
        onOpenLine(item->text(), item->data(fieldsRole).toStringList(), item->data(ruleSetRole).toString(),
                   item->data(ruleRole).toInt());
}

int AjustaLarguraLista(QListWidget* list)
{
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
    const int width = widest + 100;
    const int height = metrics.height() + 2;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(width, height));
    return width;
}

void TFrmRelacaoErros::ListBoxRelacaoErrosEnter() { AjustaLarguraLista(ListBoxRelacaoErros); }

bool TFrmRelacaoErros::eventFilter(QObject* watched, QEvent* event)
{
    // The width is measured again at each focus, after the rows may have changed. The event is not
    // consumed, so the list still handles its focus.
    if (watched == ListBoxRelacaoErros && event->type() == QEvent::FocusIn)
        ListBoxRelacaoErrosEnter();
    // Enter on a line does what the double-click does.
    if (watched == ListBoxRelacaoErros && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            doubleClick();
            // Consumes the key, so neither the list nor the dialog acts on Enter a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmRelacaoErros::imprime()
{
    // Without a handler set by the owner, the button only tells that printing is unavailable.
    if (onPrint) {
        onPrint();
        return;
    }
    prompter_.inform(std::string("ORV 2005"), "Função ainda não disponível nesta versão.");
}

} // namespace orv::errors
