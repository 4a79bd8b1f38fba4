// The factory of the program's data-entry windows by class name. Every
// block form is a TFrmBloco built from its catalogue entry; only blocks 03
// and 04, which have behaviour of their own, are classes of their own.
#pragma once

#include "entry/forms/block03.h"
#include "entry/forms/block04.h"
#include "entry/forms/block_form.h"

class QString;
class QWidget;

namespace orv::entry {

// Creates the block form (or the observations form) of a catalogued class
// name, case-insensitive. The form is unbound: bind it with
// TFrmBloco::bindTables. An unknown name makes nothing: nullptr.
TFrmBloco* makeBlockForm(const QString& className, ui::Context& context, QWidget* parent = nullptr);
// The same, and also "TFrmAdvertencias" (the instructions window).
QWidget* makeForm(const QString& className, ui::Context& context, QWidget* parent = nullptr);

} // namespace orv::entry
