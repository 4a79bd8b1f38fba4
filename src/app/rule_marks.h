// After the error list has opened a block, the boxes of the fields that the
// line's rule names are framed in colour and one of them gets the focus,
// ringed until it loses it, so that the clerk sees at once what the message
// is about and where to type. The frames belong to the open form and go with
// it when the block is left.
#pragma once

#include <QStringList>

class QWidget;

namespace orv::app {

// Marks, on `form`, every data control bound to one of `fields` (compared
// without regard to case) and focuses one that can take the focus: the
// first in tab order of the first group of `preferred` that has one on the
// form (the boxes that make the rule fire), else the first marked one in tab
// order. Returns the focused control, or nullptr.
QWidget* markRuleFields(QWidget* form, const QStringList& fields, const QList<QStringList>& preferred = {});

// The control whose focus ring is drawn on the form, or nullptr once it has
// lost the focus.
QWidget* ringedControl(const QWidget* form);

// The frames on a form, one per marked control (for tests and for clearing).
QList<QWidget*> markedControls(const QWidget* form);

// The frame's colour.
inline constexpr unsigned markColourRgb = 0xD00000;
// The focus ring's: distinct from the frames, and drawn wider, outside them.
inline constexpr unsigned ringColourRgb = 0x1F5FBF;

} // namespace orv::app
