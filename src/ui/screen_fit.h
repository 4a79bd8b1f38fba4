// Keeping windows on the screen: a dialog never grows past the screen it
// opens on, whatever the desktop's scale; what does not fit scrolls, and
// the buttons stay outside the scrolled part so that they are always seen.
#pragma once

#include <QScrollArea>

class QWidget;

namespace orv::ui {

// A scroll area that asks for its whole content when there is room and
// settles for less (scrolling) when there is not.
class FitScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FitScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The room a top-level window may take on the screen it opens on (the
// screen's available area less the desktop's frame around the window).
QSize roomOnScreen(const QWidget* window);

// Sizes a top-level window to what it asks for, bounded by the room on its
// screen, and centres it there (on `over` when given).
void fitToScreen(QWidget* window, const QWidget* over = nullptr);

} // namespace orv::ui
