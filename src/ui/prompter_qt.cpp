#include "ui/prompter_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace orv::ui {

namespace {

QMessageBox::StandardButton padrao(PromptButton b)
{
    switch (b) {
    case PromptButton::Ok:
        return QMessageBox::Ok;
    case PromptButton::Cancel:
        return QMessageBox::Cancel;
    case PromptButton::Yes:
        return QMessageBox::Yes;
    case PromptButton::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon icone(PromptIcon i)
{
    switch (i) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool tem(const Prompt& p, PromptButton b)
{
    return std::find(p.buttons.begin(), p.buttons.end(), b) != p.buttons.end();
}

// Closing the box without a choice answers Cancel, or No when there is no Cancel.
PromptButton semEscolha(const Prompt& p)
{
    if (tem(p, PromptButton::Cancel))
        return PromptButton::Cancel;
    if (tem(p, PromptButton::No))
        return PromptButton::No;
    return p.buttons.empty() ? PromptButton::Ok : p.buttons.front();
}

} // namespace

void QtPrompter::cabeTitulo(QMessageBox& box)
{
    // A message box is as wide as its text; a short text under a long
    // caption would cut the caption ("OR…005"). A strut in its grid keeps
    // the box at least as wide as the caption and the frame's buttons.
    auto* grade = qobject_cast<QGridLayout*>(box.layout());
    if (!grade)
        return;
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const int titulo = QFontMetrics(fonte).horizontalAdvance(box.windowTitle());
    const int moldura = 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box) + 64;
    grade->addItem(new QSpacerItem(titulo + moldura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grade->rowCount(), 0,
                   1, grade->columnCount());
}

QString QtPrompter::legendaPadrao(const Prompt& prompt)
{
    // A box that asks is a confirmation, as a Portuguese desktop captions
    // it; a plain message carries the program's title.
    const bool pergunta = tem(prompt, PromptButton::Yes) || tem(prompt, PromptButton::No) ||
                          tem(prompt, PromptButton::Cancel) || prompt.icon == PromptIcon::Question;
    return pergunta ? QStringLiteral("Confirmação") : tituloAplicacao;
}

std::unique_ptr<QMessageBox> QtPrompter::criaCaixa(const Prompt& prompt, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    QString texto = QString::fromStdString(prompt.text);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setText(texto);
    box->setIcon(icone(prompt.icon));
    box->setWindowTitle(prompt.caption ? QString::fromStdString(*prompt.caption) : legendaPadrao(prompt));

    std::vector<PromptButton> botoes = prompt.buttons;
    if (botoes.empty())
        botoes.push_back(PromptButton::Ok);
    QMessageBox::StandardButtons conjunto;
    for (PromptButton b : botoes)
        conjunto |= padrao(b);
    box->setStandardButtons(conjunto);
    // Portuguese captions whatever the desktop's language.
    const std::pair<QMessageBox::StandardButton, const char*> nomes[] = {{QMessageBox::Yes, "&Sim"},
                                                                         {QMessageBox::No, "&Não"},
                                                                         {QMessageBox::Cancel, "Cancelar"},
                                                                         {QMessageBox::Ok, "OK"}};
    for (const auto& [b, nome] : nomes)
        if (QAbstractButton* botao = box->button(b))
            botao->setText(QString::fromUtf8(nome));
    cabeTitulo(*box);
    if (tem(prompt, prompt.defaultButton) || prompt.buttons.empty())
        box->setDefaultButton(padrao(prompt.defaultButton));
    box->setEscapeButton(padrao(semEscolha(prompt)));
    return box;
}

PromptButton QtPrompter::resposta(const QMessageBox& box, const Prompt& prompt)
{
    QAbstractButton* clicado = box.clickedButton();
    if (!clicado)
        return semEscolha(prompt);
    switch (box.standardButton(clicado)) {
    case QMessageBox::Ok:
        return PromptButton::Ok;
    case QMessageBox::Cancel:
        return PromptButton::Cancel;
    case QMessageBox::Yes:
        return PromptButton::Yes;
    case QMessageBox::No:
        return PromptButton::No;
    default:
        return semEscolha(prompt);
    }
}

PromptButton QtPrompter::ask(const Prompt& prompt)
{
    QWidget* pai = QApplication::activeWindow();
    if (!pai)
        pai = parent_;
    auto box = criaCaixa(prompt, pai);
    box->exec();
    return resposta(*box, prompt);
}

} // namespace orv::ui
