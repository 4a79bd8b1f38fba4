#include "ui/scroll_bar_style.h"

#include <QImage>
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

} // namespace

QImage CachedScrollBarStyle::drawInBands(const QStyleOptionSlider& bar, qreal ratio, const QWidget* widget) const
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

CachedScrollBarStyle::CachedScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

void CachedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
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
