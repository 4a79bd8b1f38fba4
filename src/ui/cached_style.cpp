#include "ui/cached_style.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <algorithm>

namespace orv::ui {

namespace {

// The colours of a palette, as a key: two palettes with the same colours
// draw the same, whichever widget they were made for (a greyed box gets a
// palette of its own in every form, and keying on the palette itself would
// keep a picture per form ever opened). Empty when a brush is not a plain
// colour, which is then drawn as it comes.
QString paletteKey(const QPalette& palette)
{
    QString key;
    key.reserve(int(QPalette::NColorGroups) * int(QPalette::NColorRoles) * 9 + 2);
    key += QString::number(int(palette.currentColorGroup()));
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const QBrush& b = palette.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
            if (b.style() != Qt::SolidPattern && b.style() != Qt::NoBrush)
                return {};
            key += QLatin1Char(':');
            key += QString::number(b.color().rgba64(), 36);
        }
    return key;
}

// Everything the picture of a scroll bar depends on.
QString scrollBarKey(const QStyleOptionSlider& o, qreal ratio, const QStyle* style)
{
    const QString colours = paletteKey(o.palette);
    if (colours.isEmpty())
        return {};
    return QStringLiteral("orv-sb-%1-%2x%3@%4-o%5-s%6-a%7-c%8-r%9,%10-p%11,%12-ps%13-ss%14-u%15-d%16-pal%17")
        .arg(reinterpret_cast<quintptr>(style))
        .arg(o.rect.width())
        .arg(o.rect.height())
        .arg(ratio)
        .arg(int(o.orientation))
        .arg(int(o.state))
        .arg(int(o.activeSubControls))
        .arg(int(o.subControls))
        .arg(o.minimum)
        .arg(o.maximum)
        .arg(o.sliderPosition)
        .arg(o.sliderValue)
        .arg(o.pageStep)
        .arg(o.singleStep)
        .arg(int(o.upsideDown))
        .arg(int(o.direction))
        .arg(colours);
}

// Whether a copy of a picture drawn at the origin is exact on this painter:
// on screen or an image, neither scaled nor turned.
bool copiesExactly(const QPainter* painter)
{
    return painter && painter->device()->devType() != QInternal::Printer &&
           painter->transform().type() <= QTransform::TxTranslate;
}

// A transparent image of `size` at `ratio`, to draw a picture in.
QImage blankImage(const QSize& size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The picture kept under `key`, drawn by `draw` and kept when there is none.
template <typename Draw>
QPixmap keptPicture(const QString& key, Draw draw)
{
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap::fromImage(draw());
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace

void CachedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // The panel of a plain edit box only: inside a drop-down or a spin box
    // the style draws it otherwise.
    const bool plainEdit = qobject_cast<const QLineEdit*>(widget) && widget->parentWidget() &&
                           !qobject_cast<const QComboBox*>(widget->parentWidget()) &&
                           !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget());
    const QString colours = element == PE_PanelLineEdit && frame && plainEdit ? paletteKey(frame->palette) : QString();
    if (colours.isEmpty() || frame->rect.isEmpty() || !copiesExactly(painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = QStringLiteral("orv-le-%1-%2x%3@%4-s%5-l%6,%7-f%8-d%9-pal%10")
                            .arg(reinterpret_cast<quintptr>(this))
                            .arg(frame->rect.width())
                            .arg(frame->rect.height())
                            .arg(ratio)
                            .arg(int(frame->state))
                            .arg(frame->lineWidth)
                            .arg(frame->midLineWidth)
                            .arg(int(frame->features))
                            .arg(int(frame->direction))
                            .arg(colours);
    const QPixmap picture = keptPicture(key, [&] {
        QImage image = blankImage(frame->rect.size(), ratio);
        QStyleOptionFrame at(*frame);
        at.rect.moveTopLeft(QPoint(0, 0));
        QPainter p(&image);
        QProxyStyle::drawPrimitive(element, &at, &p, widget);
        p.end();
        return image;
    });
    painter->drawPixmap(frame->rect.topLeft(), picture);
}

QImage CachedStyle::drawInBands(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const
{
    QStyleOptionSlider at(bar);
    at.rect.moveTopLeft(QPoint(0, 0));
    QImage picture = blankImage(at.rect.size(), ratio);
    // Qt's painting fills up to 95 rows on the calling thread: the bar is
    // drawn whole into images that tall, one band of it each, and the
    // bands put together. (A clip would not do: the style sets clips of
    // its own.)
    const int band = std::max(1, static_cast<int>(64 / ratio));
    QPainter out(&picture);
    out.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < at.rect.height(); y += band) {
        const int rows = std::min(band, at.rect.height() - y);
        QImage part = blankImage(QSize(at.rect.width(), rows), ratio);
        {
            QPainter p(&part);
            p.translate(0, -y);
            QProxyStyle::drawComplexControl(CC_ScrollBar, &at, &p, widget);
        }
        out.drawImage(QPoint(0, y), part);
    }
    return picture;
}

CachedStyle::CachedStyle(QStyle* base) : QProxyStyle(base) {}

void CachedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const qreal ratio = painter ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = control == CC_ScrollBar && bar ? scrollBarKey(*bar, ratio, this) : QString();
    if (key.isEmpty() || bar->rect.isEmpty() || !copiesExactly(painter)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->drawPixmap(bar->rect.topLeft(), keptPicture(key, [&] { return drawInBands(*bar, ratio, widget); }));
}

} // namespace orv::ui
