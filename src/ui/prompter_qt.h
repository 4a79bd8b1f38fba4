// The program's Prompter: every question and message as a modal QMessageBox.
#pragma once

#include "store/prompter.h"

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace orv::ui {

// The caption of plain messages (the application title).
inline const QString applicationTitle = QStringLiteral("ORV 2005");

class QtPrompter : public store::Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    store::PromptButton ask(const store::Prompt& prompt) override;

    // The caption of a box that names none: "Confirmação" for a box that
    // asks (Yes/No, OK/Cancel), the application title for a plain message.
    static QString defaultCaption(const store::Prompt& prompt);
    // The box ask() shows, built but not shown; for the look and for tests.
    static std::unique_ptr<QMessageBox> makeBox(const store::Prompt& prompt, QWidget* parent = nullptr);
    // Widens a box so that its caption is never cut.
    static void fitCaption(QMessageBox& box);
    // The answer of a box that was closed; Cancel or No when closed without a choice.
    static store::PromptButton answer(const QMessageBox& box, const store::Prompt& prompt);

private:
    QWidget* parent_ = nullptr;
};

} // namespace orv::ui
