#include "ui/prompter_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <utility>

namespace orv::ui {

namespace {

QMessageBox::StandardButton padrao(store::PromptButton b)
{
    switch (b) {
    case store::PromptButton::Ok:
        return QMessageBox::Ok;
    case store::PromptButton::Cancel:
        return QMessageBox::Cancel;
    case store::PromptButton::Yes:
        return QMessageBox::Yes;
    case store::PromptButton::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon icone(store::PromptIcon i)
{
    switch (i) {
    case store::PromptIcon::None:
        return QMessageBox::NoIcon;
    case store::PromptIcon::Information:
        return QMessageBox::Information;
    case store::PromptIcon::Warning:
        return QMessageBox::Warning;
    case store::PromptIcon::Error:
        return QMessageBox::Critical;
    case store::PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool tem(const store::Prompt& p, store::PromptButton b)
{
    return std::find(p.buttons.begin(), p.buttons.end(), b) != p.buttons.end();
}

// Closing the box without a choice answers Cancel, or No when there is no Cancel.
store::PromptButton semEscolha(const store::Prompt& p)
{
    if (tem(p, store::PromptButton::Cancel))
        return store::PromptButton::Cancel;
    if (tem(p, store::PromptButton::No))
        return store::PromptButton::No;
    return p.buttons.empty() ? store::PromptButton::Ok : p.buttons.front();
}

} // namespace

QString QtPrompter::legendaPadrao(const store::Prompt& prompt)
{
    // A box that asks is a confirmation, as a Portuguese desktop captions
    // it; a plain message carries the program's title.
    const bool pergunta = tem(prompt, store::PromptButton::Yes) || tem(prompt, store::PromptButton::No) ||
                          tem(prompt, store::PromptButton::Cancel) || prompt.icon == store::PromptIcon::Question;
    return pergunta ? QStringLiteral("Confirmação") : tituloAplicacao;
}

std::unique_ptr<QMessageBox> QtPrompter::criaCaixa(const store::Prompt& prompt, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    QString texto = QString::fromStdString(prompt.text);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setText(texto);
    box->setIcon(icone(prompt.icon));
    box->setWindowTitle(prompt.caption ? QString::fromStdString(*prompt.caption) : legendaPadrao(prompt));

    std::vector<store::PromptButton> botoes = prompt.buttons;
    if (botoes.empty())
        botoes.push_back(store::PromptButton::Ok);
    QMessageBox::StandardButtons conjunto;
    for (store::PromptButton b : botoes)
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
    if (tem(prompt, prompt.defaultButton) || prompt.buttons.empty())
        box->setDefaultButton(padrao(prompt.defaultButton));
    box->setEscapeButton(padrao(semEscolha(prompt)));
    return box;
}

store::PromptButton QtPrompter::resposta(const QMessageBox& box, const store::Prompt& prompt)
{
    QAbstractButton* clicado = box.clickedButton();
    if (!clicado)
        return semEscolha(prompt);
    switch (box.standardButton(clicado)) {
    case QMessageBox::Ok:
        return store::PromptButton::Ok;
    case QMessageBox::Cancel:
        return store::PromptButton::Cancel;
    case QMessageBox::Yes:
        return store::PromptButton::Yes;
    case QMessageBox::No:
        return store::PromptButton::No;
    default:
        return semEscolha(prompt);
    }
}

store::PromptButton QtPrompter::ask(const store::Prompt& prompt)
{
    QWidget* pai = QApplication::activeWindow();
    if (!pai)
        pai = parent_;
    auto box = criaCaixa(prompt, pai);
    box->exec();
    return resposta(*box, prompt);
}

} // namespace orv::ui
