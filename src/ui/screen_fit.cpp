#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace orv::ui {

namespace {
// The desktop's frame around a window not shown yet: a title bar and thin
// borders, measured when the window has a frame already.
QSize frameAround(const QWidget* window)
{
    if (window->isVisible()) {
        const QSize f = window->frameGeometry().size() - window->geometry().size();
        if (f.width() > 0 || f.height() > 0)
            return f;
    }
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {8, std::max(title, 24) + 8};
}

QScreen* screenOf(const QWidget* window)
{
    QScreen* s = window->screen();
    return s ? s : QGuiApplication::primaryScreen();
}
} // namespace

FitScrollArea::FitScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize FitScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int f = 2 * frameWidth();
    // Room for a scroll bar, should the window be cut down to the screen.
    return widget()->sizeHint() + QSize(f + verticalScrollBar()->sizeHint().width(), f);
}

QSize FitScrollArea::minimumSizeHint() const
{
    const int barra = verticalScrollBar()->sizeHint().width();
    return {4 * barra, 4 * barra};
}

QSize roomOnScreen(const QWidget* window)
{
    QScreen* s = screenOf(window);
    if (!s)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return s->availableGeometry().size() - frameAround(window);
}

void fitToScreen(QWidget* window, const QWidget* over)
{
    QScreen* s = screenOf(window);
    if (!s)
        return;
    const QSize room = roomOnScreen(window);
    QSize size = window->sizeHint().expandedTo(window->minimumSizeHint()).boundedTo(room);
    size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    window->resize(size);
    const QRect area = s->availableGeometry();
    QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : area.center();
    QRect r(QPoint(0, 0), size + frameAround(window));
    r.moveCenter(centre);
    // Whole on the screen, title bar included.
    r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width() + 1)));
    r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height() + 1)));
    window->move(r.topLeft());
}

} // namespace orv::ui
