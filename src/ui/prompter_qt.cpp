/*
 * Turns a store::Prompt into a modal message box and the click back into a store::PromptButton.
 * ask() builds the box with makeBox(), runs it and reads it with answer(); in unattended mode it
 * picks a button without building a box. noChoice() serves both ends, as the box's escape button
 * and as the answer when no known button was clicked, so the two cannot disagree.
 */
#include "ui/prompter_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orv::ui {

namespace {

// With no default label a compiler can warn about an enumerator missing here; the return after the
// switch covers a value outside the listed ones.
QMessageBox::StandardButton standard(store::PromptButton b)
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

QMessageBox::Icon icon(store::PromptIcon i)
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

bool has(const store::Prompt& p, store::PromptButton b)
{
    return std::find(p.buttons.begin(), p.buttons.end(), b) != p.buttons.end();
}

// Closing the box without a choice answers Cancel, or No when there is no Cancel.
store::PromptButton noChoice(const store::Prompt& p)
{
    if (has(p, store::PromptButton::Cancel))
        return store::PromptButton::Cancel;
    if (has(p, store::PromptButton::No))
        return store::PromptButton::No;
    // With neither Cancel nor No the first listed button answers, so {Yes, Ok} gives Yes. An empty
    // list gives Ok, the button makeBox() adds in that case.
    return p.buttons.empty() ? store::PromptButton::Ok : p.buttons.front();
}

} // namespace

void QtPrompter::fitCaption(QMessageBox& box)
{
    // A message box is as wide as its text; a short text under a long
    // caption would cut the caption ("OR…005"). A strut in its grid keeps
    // the box at least as wide as the caption and the frame's buttons.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int caption = QFontMetrics(font).horizontalAdvance(box.windowTitle());
    // With a title bar 24 pixels high the allowance is 3 * 24 + 64 = 136 pixels on top of the
    // caption's width.
    const int frame = 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box) + 64;
    // The strut goes on a new last row across all columns, so it widens the grid as a whole and
    // has no height of its own. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(caption + frame, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QString QtPrompter::defaultCaption(const store::Prompt& prompt)
{
    // A box that asks is a confirmation, as a Portuguese desktop captions
    // it; a plain message carries the program's title.
    const bool question = has(prompt, store::PromptButton::Yes) || has(prompt, store::PromptButton::No) ||
                          has(prompt, store::PromptButton::Cancel) || prompt.icon == store::PromptIcon::Question;
    return question ? QStringLiteral("Confirmação") : applicationTitle;
}

std::unique_ptr<QMessageBox> QtPrompter::makeBox(const store::Prompt& prompt, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    QString text = QString::fromStdString(prompt.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setText(text);
    box->setIcon(icon(prompt.icon));
    // Only an absent caption falls back to the default; one that is present but empty is used as
    // it is.
    box->setWindowTitle(prompt.caption ? QString::fromStdString(*prompt.caption) : defaultCaption(prompt));

    std::vector<store::PromptButton> buttons = prompt.buttons;
    if (buttons.empty())
        buttons.push_back(store::PromptButton::Ok);
    // The buttons become a bit mask: one listed twice appears once, and the order in the prompt
    // does not set the order on screen.
    QMessageBox::StandardButtons standardSet;
    for (store::PromptButton b : buttons)
        standardSet |= standard(b);
    box->setStandardButtons(standardSet);
    // Portuguese captions whatever the desktop's language.
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {{QMessageBox::Yes, "&Sim"},
                                                                         {QMessageBox::No, "&Não"},
                                                                         {QMessageBox::Cancel, "Cancelar"},
                                                                         {QMessageBox::Ok, "OK"}};
    // button() gives null for a button the box lacks, so the whole table can be walked. A new text
    // leaves the standard button behind it unchanged, which answer() relies on.
    for (const auto& [b, name] : names)
        if (QAbstractButton* button = box->button(b))
            button->setText(QString::fromUtf8(name));
    // Comes after setWindowTitle(), because the title is what gets measured.
    fitCaption(*box);
    if (has(prompt, prompt.defaultButton) || prompt.buttons.empty())
        box->setDefaultButton(standard(prompt.defaultButton));
    // Must follow setStandardButtons(): the escape button is looked up among those the box already
    // has.
    box->setEscapeButton(standard(noChoice(prompt)));
    return box;
}

store::PromptButton QtPrompter::answer(const QMessageBox& box, const store::Prompt& prompt)
{
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return noChoice(prompt);
    switch (box.standardButton(clicked)) {
    case QMessageBox::Ok:
        return store::PromptButton::Ok;
    case QMessageBox::Cancel:
        return store::PromptButton::Cancel;
    case QMessageBox::Yes:
        return store::PromptButton::Yes;
    case QMessageBox::No:
        return store::PromptButton::No;
    default:
        return noChoice(prompt);
    }
}

store::PromptButton QtPrompter::ask(const store::Prompt& prompt)
{
    if (unattended_) {
        std::fprintf(stderr, "orv2005: %s\n", prompt.text.c_str());
        // The outer loop sets the preference, so Yes wins even when Ok is listed first: {Ok, Yes}
        // gives Yes, {Ok, Cancel} gives Ok, and {No, Cancel} falls through to the prompt's
        // default.
        for (const store::PromptButton keep : {store::PromptButton::Yes, store::PromptButton::Ok})
            for (const store::PromptButton offered : prompt.buttons)
                if (offered == keep)
                    return keep;
        return prompt.defaultButton;
    }
    // The active window comes first, so that a question raised from a dialog stands over that
    // dialog; parent_ serves when no window of the program is active.
    QWidget* parent = QApplication::activeWindow();
    if (!parent)
        parent = parent_;
    auto box = makeBox(prompt, parent);
    box->exec();
    return answer(*box, prompt);
}

} // namespace orv::ui
