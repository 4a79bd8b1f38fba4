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

    // While the program ends without a clerk to answer (a signal, the end
    // of the session): no box is shown and each text goes to the standard
    // error, so that nothing waits for a click. The questions left at that
    // point are the field checks' "confirm this value?", and each gets the
    // answer that keeps what the clerk typed (Yes, else OK, else its
    // default): the validation still looks at the value later.
    void setUnattended(bool unattended) { unattended_ = unattended; }
    bool unattended() const { return unattended_; }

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
    bool unattended_ = false;
};

} // namespace orv::ui
