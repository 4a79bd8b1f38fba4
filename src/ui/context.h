// The context of the program's windows: the data module, the prompter and
// the session values that name the questionnaire being worked on. `main`
// owns the one context of a run and hands it to every window it makes;
// tests build their own. What the windows share lives here and nowhere
// process-wide, so two contexts never see each other.
//
// The context also knows every live data source made for it, so that the
// routine that posts the tables can first hand over what the clerk typed.
#pragma once

#include "paradox/status.h"
#include "store/fwd.h"

#include <functional>
#include <string>
#include <vector>

namespace orv::paradox {
class Table;
}

namespace orv::ui {

class TDataSource;

class Context {
public:
    // The data module's field checks read the session's form type from now
    // until the context goes: one context per data module.
    Context(store::TDataModuleORV& data, store::Prompter& prompter);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    store::TDataModuleORV& data;
    store::Prompter& prompter;

    std::string SessaoNumCad;   // NUMCAD of the questionnaire; "" when none
    std::string SessaoCNPJ;     // V028, 14 digits without punctuation
    std::string SessaoTipoForm; // "H", "D", "S", or the exit marker

    // SessaoTipoForm holding the exit marker ends the program at the next
    // chance, without the exit question.
    static constexpr const char* kExitMark = "E";
    void exitMark() { SessaoTipoForm = kExitMark; }
    bool exitMarked() const { return SessaoTipoForm == kExitMark; }
    void clearSession();

    // The data folder cannot be written (a mounted medium, a protected
    // folder): the questionnaire is open for reading only. Nothing the
    // program would write by itself is tried, and typing is refused aloud.
    bool readOnly = false;
    // What the clerk is told when typing is refused for it.
    static constexpr const char* kReadOnlyText =
        "O questionário está aberto somente para consulta: a pasta de dados não permite gravação.\n\n"
        "Nada pode ser digitado ou alterado.";

    // The controls' beep at a refused keystroke or edit; empty: the
    // desktop's beep. Tests listen in here.
    std::function<void()> onBeep;
    void beep() const;

    // Every pending edit of the live data sources bound to `table` (or of
    // all of them) into its record, in creation order; the first refusal
    // stops and is returned.
    paradox::Status flushPendingEdits(const paradox::Table& table);
    paradox::Status flushAllPendingEdits();

private:
    friend class TDataSource;
    std::vector<TDataSource*> sources_;
};

} // namespace orv::ui
