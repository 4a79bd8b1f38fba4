// The two guards every command of the shell relies on: posting whatever is
// still being edited (GravaTabelas), and refusing a number box of the open
// block form that holds only zeros (VerificaZeros).
#pragma once

#include "store/fwd.h"

class QString;
class QWidget;

namespace orv {
namespace ui {
class Context;
}

// Posts, in the data module's order, every table in edit or insert state,
// after the boxes bound to it have handed over what was typed. Stops at the
// first failure, shows it and answers false; that table stays in edit state.
bool GravaTabelas(ui::Context& context);

// Walks the data-bound edit boxes of `bloco` in creation order. The first
// that reads one to nine zeros and nothing else is reported, emptied (its
// field too) and focused: the answer is true and the caller stops. A null
// form answers false.
bool VerificaZeros(QWidget* block, store::Prompter& prompter);

// One to nine "0" and nothing else.
bool SoZeros(const QString& text);

} // namespace orv
