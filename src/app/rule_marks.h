// After the error list has opened a block, the boxes of the fields that the
// line's rule names are framed in colour and the first of them gets the
// focus, so that the clerk sees at once what the message is about. The
// frames belong to the open form and go with it when the block is left.
#pragma once

#include <QStringList>

class QWidget;

namespace orv::app {

// Marks, on `form`, every data control bound to one of `fields` (compared
// without regard to case) and focuses the first of them in tab order that
// can take the focus. Returns the focused control, or nullptr.
QWidget* markRuleFields(QWidget* form, const QStringList& fields);

// The frames on a form, one per marked control (for tests and for clearing).
QList<QWidget*> markedControls(const QWidget* form);

// The frame's colour.
inline constexpr unsigned markColourRgb = 0xD00000;

} // namespace orv::app
