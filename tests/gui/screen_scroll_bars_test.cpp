// Scroll bars drawn from a kept picture look exactly as the desktop's style
// draws them, in every state a block form shows them in, and a bar that
// moves or changes state is drawn anew, never from a stale picture.
#include "testing/forms_test_fixture.h"
#include "ui/scroll_bar_style.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int maximum;
    int value;
    bool enabled;
};

// What the bar shows, drawn by `style`.
QImage drawn(QScrollBar& bar, QStyle* style)
{
    bar.setStyle(style);
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

class ScrollBars : public testing::TestWithParam<BarCase> {};

TEST_P(ScrollBars, DrawnFromThePictureAsTheStyleDrawsThem)
{
    forms_test::qtApp();
    const BarCase& c = GetParam();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(plain);
    orv::ui::CachedScrollBarStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(c.orientation);
    bar.resize(c.size);
    bar.setRange(0, c.maximum);
    bar.setPageStep(100);
    bar.setValue(c.value);
    bar.setEnabled(c.enabled);

    const QImage expected = drawn(bar, plain.get());
    // Twice: the first draws the picture, the second copies it.
    EXPECT_EQ(drawn(bar, &cached), expected) << c.name;
    EXPECT_EQ(drawn(bar, &cached), expected) << c.name << ", again";

    // Moved, then back: each position as the style draws it.
    bar.setValue(c.value == 0 ? c.maximum : 0);
    const QImage moved = drawn(bar, plain.get());
    EXPECT_NE(moved, expected) << c.name;
    EXPECT_EQ(drawn(bar, &cached), moved) << c.name << ", moved";
    bar.setValue(c.value);
    EXPECT_EQ(drawn(bar, &cached), expected) << c.name << ", back";

    // Greyed or not: the other state is not taken from this one's picture.
    bar.setEnabled(!c.enabled);
    const QImage other = drawn(bar, plain.get());
    EXPECT_EQ(drawn(bar, &cached), other) << c.name << ", state changed";
    bar.setStyle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBars,
                         testing::Values(BarCase{"tall, at the top", Qt::Vertical, QSize(14, 652), 1000, 0, true},
                                         BarCase{"tall, half way", Qt::Vertical, QSize(14, 652), 1000, 500, true},
                                         BarCase{"tall, at the end", Qt::Vertical, QSize(14, 666), 300, 300, true},
                                         BarCase{"tall, greyed", Qt::Vertical, QSize(14, 400), 1000, 0, false},
                                         BarCase{"wide, at the left", Qt::Horizontal, QSize(425, 14), 320, 0, true},
                                         BarCase{"wide, at the right", Qt::Horizontal, QSize(425, 14), 320, 320, true},
                                         BarCase{"short, one band", Qt::Vertical, QSize(14, 60), 300, 150, true}),
                         [](const testing::TestParamInfo<BarCase>& i) { return "Case" + std::to_string(i.index); });

} // namespace
