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

// Everything the picture of a scroll bar depends on.
QString scrollBarKey(const QStyleOptionSlider& o, qreal ratio, const QStyle* style)
{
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
        .arg(o.palette.cacheKey());
}

// Whether a copy of a picture drawn at the origin is exact on this painter:
// on screen or an image, neither scaled nor turned.
bool copiesExactly(const QPainter* painter)
{
    return painter && painter->device()->devType() != QInternal::Printer &&
           painter->transform().type() <= QTransform::TxTranslate;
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
    if (element != PE_PanelLineEdit || !frame || !plainEdit || frame->rect.isEmpty() || !copiesExactly(painter)) {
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
                            .arg(frame->palette.cacheKey());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image((QSizeF(frame->rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QStyleOptionFrame at(*frame);
        at.rect.moveTopLeft(QPoint(0, 0));
        {
            QPainter p(&image);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
        }
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(frame->rect.topLeft(), picture);
}

QImage CachedStyle::drawInBands(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const
{
    QStyleOptionSlider at(bar);
    at.rect.moveTopLeft(QPoint(0, 0));
    const QSize size = (QSizeF(at.rect.size()) * ratio).toSize();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Qt's painting fills up to 95 rows on the calling thread: the bar is
    // drawn whole into images that tall, one band of it each, and the
    // bands put together. (A clip would not do: the style sets clips of
    // its own.)
    const int band = std::max(1, static_cast<int>(64 / ratio));
    QPainter out(&picture);
    out.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < at.rect.height(); y += band) {
        const int rows = std::min(band, at.rect.height() - y);
        QImage part((QSizeF(at.rect.width(), rows) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        part.setDevicePixelRatio(ratio);
        part.fill(Qt::transparent);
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
    // Only where a copy is exact: on screen or an image, neither scaled
    // nor turned.
    if (control != CC_ScrollBar || !bar || !painter || bar->rect.isEmpty() ||
        painter->device()->devType() == QInternal::Printer || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = scrollBarKey(*bar, ratio, this);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap::fromImage(drawInBands(*bar, ratio, widget));
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(bar->rect.topLeft(), picture);
}

} // namespace orv::ui
