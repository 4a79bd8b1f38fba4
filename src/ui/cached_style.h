// The program's style: the desktop's own, with scroll bars and the panels
// of edit boxes drawn once per look and then copied. The style fills a
// scroll bar's tall groove with a gradient, and Qt's painting shares every
// such fill taller than a few dozen rows among its threads, waiting for
// them all: each scroll bar of a block form cost most of a millisecond at
// every switch, mostly in waking threads. An edit box's rounded panel is
// drawn as an antialiased path, most of the time its paint takes, and a
// block form shows a hundred or more. Each looks the same for the same
// size, position and state, so its picture is kept (in Qt's pixmap cache,
// which bounds what it holds) and drawn again from there.
#pragma once

#include <QImage>
#include <QProxyStyle>

class QStyleOptionSlider;

namespace orv::ui {

class CachedStyle : public QProxyStyle {
public:
    // Takes ownership of `base` (nullptr: the application's default style).
    explicit CachedStyle(QStyle* base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    QImage drawInBands(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const;
};

} // namespace orv::ui
