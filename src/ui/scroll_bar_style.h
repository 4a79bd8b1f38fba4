// The program's style: the desktop's own, with scroll bars drawn once per
// look and then copied. The style fills a scroll bar's tall groove with a
// gradient, and Qt's painting shares every such fill taller than a few
// dozen rows among its threads, waiting for them all: each scroll bar of a
// block form cost most of a millisecond at every switch, mostly in waking
// threads. A scroll bar looks the same for the same size, range, position
// and state, so its picture is kept (in Qt's pixmap cache, which bounds
// what it holds) and drawn again from there.
#pragma once

#include <QImage>
#include <QProxyStyle>

class QStyleOptionSlider;

namespace orv::ui {

class CachedScrollBarStyle : public QProxyStyle {
public:
    // Takes ownership of `base` (nullptr: the application's default style).
    explicit CachedScrollBarStyle(QStyle* base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    QImage drawInBands(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const;
};

} // namespace orv::ui
