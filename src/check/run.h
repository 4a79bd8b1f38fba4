// A check run as the program starts it: from the main window's validation
// button or from the diskette wizard. Chooses the rule set(s) by form type,
// clears the list first and reports progress and "show the list" through
// callbacks, so that the GUI and `orv critica` share it.
#pragma once

#include "check/engine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::check {

enum class Origin {
    MainWindow, // "S", "D", else both hospital halves in any case
    Wizard      // as above, but the second hospital half only when the first added nothing
};

// The rule sets a run chooses from; the four of the program unless a caller
// (a test) gives others.
struct RuleSets {
    const RuleSet* s = nullptr;
    const RuleSet* d = nullptr;
    const RuleSet* h1 = nullptr;
    const RuleSet* h2 = nullptr;
};

struct RunOptions {
    Origin origin = Origin::MainWindow;
    std::function<void()> step;     // one progress step per rule
    std::function<void()> showList; // after each rule set that returned false
    std::string copyFolder;         // where LISTAGEM.CDS is rebuilt, once, after the last set ("" : not written)
    RuleSets sets;                  // null members: the program's own sets
};

struct RunResult {
    bool clean = true;      // no rule set added a message
    bool gated = false;     // V031 "3"/"4": no rule ran and the copy was left alone
    paradox::Status status; // failed: a rule set could not run (the others did)
    // The printable copy of this run: the list's lines in order, unless gated.
    std::vector<std::string> copy;
    // The copy's file could not be written; the run and its list are whole.
    paradox::Status copyStatus;
};

// The total number of progress steps the bar is scaled to (the hospital
// form's two halves pass it; the bar stays full).
inline constexpr int progressMaximum = 270;

// Texts of the please-wait window and of the wizard's clean validation.
inline constexpr const char* waitLabel = "Verificando dados do Estabelecimento...";
inline constexpr const char* waitPlease = "Aguarde por favor";
inline constexpr const char* wizardCleanText = "Não foram encontrados erros validando o Formulário.";
inline constexpr const char* wizardCaption = "ORV 2005 - Módulo Informante";

RunResult runCheck(std::string_view formType, const FieldReader& reader, ErrorList& list,
                   const RunOptions& options = {});

} // namespace orv::check
