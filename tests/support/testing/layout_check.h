// What a screenshot must show, checked on the live window: every widget the
// clerk reads or uses is shown, lies inside its parent (and so inside the
// window), and is wide enough for its own text. A picture that passes has
// nothing cut off at an edge and no caption cut short.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>

#include <string>

namespace orv::test {

struct LayoutReport {
    int checked = 0;    // widgets that a person reads or uses, shown
    std::string faults; // one line per fault; empty when all is well
};

namespace layout_detail {

inline std::string nameOf(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" '") + text.left(40) + QLatin1Char('\'');
    return name.toStdString();
}

// The width a single line of text needs, without the mnemonic marks.
inline int textWidth(const QWidget* w, QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

inline bool isLeaf(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// A scroll area's content may lie beyond its viewport: that is scrolling, not
// cutting.
inline bool scrolls(const QWidget* parent)
{
    return parent && parent->parentWidget() && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
           static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
}

} // namespace layout_detail

// Checks every widget shown in `window`. With `scrolledContent` false, what
// a scroll area holds must also fit its visible part (a picture meant to
// show a whole block).
inline LayoutReport checkLayout(QWidget* window, bool scrolledContent = true)
{
    using namespace layout_detail;
    LayoutReport report;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        QWidget* parent = w->parentWidget();
        // Parts of an edit or a combo box are theirs to place.
        if (qobject_cast<QLineEdit*>(parent) || qobject_cast<QComboBox*>(parent))
            continue;
        if (isLeaf(w)) {
            auto* label = qobject_cast<QLabel*>(w);
            if (label && label->text().isEmpty() && label->pixmap().isNull())
                continue;
            ++report.checked;
        }
        if (parent && !scrolls(parent) && !parent->rect().contains(w->geometry()))
            report.faults += nameOf(w) + " goes past the edge of " + nameOf(parent) + "\n";
        if (!scrolledContent && scrolls(parent)) {
            const QWidget* area = parent->parentWidget();
            const QRect inArea(w->mapTo(area, QPoint(0, 0)), w->size());
            if (!area->rect().contains(inArea))
                report.faults += nameOf(w) + " is not all within " + nameOf(area) + "\n";
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty() &&
                                                    label->textFormat() != Qt::RichText &&
                                                    !Qt::mightBeRichText(label->text())) {
            const int need = textWidth(label, label->text());
            if (label->contentsRect().width() < need)
                report.faults += nameOf(w) + " is " + std::to_string(label->contentsRect().width()) +
                                 " pixels wide, its text needs " + std::to_string(need) + "\n";
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            const int need = textWidth(button, button->text());
            if (button->width() < need)
                report.faults += nameOf(w) + " is " + std::to_string(button->width()) +
                                 " pixels wide, its text needs " + std::to_string(need) + "\n";
        }
    }
    return report;
}

} // namespace orv::test
