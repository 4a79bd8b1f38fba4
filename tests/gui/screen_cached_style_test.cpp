// Scroll bars and edit boxes drawn from kept pictures look exactly as the
// desktop's style draws them, in every state a block form shows them in,
// and one that moves or changes state is drawn anew, never from a stale
// picture.
#include "testing/forms_test_fixture.h"
#include "ui/cached_style.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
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

// What a widget shows, drawn by `style`.
QImage drawn(QWidget& w, QStyle* style)
{
    w.setStyle(style);
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

class ScrollBars : public testing::TestWithParam<BarCase> {};

TEST_P(ScrollBars, DrawnFromThePictureAsTheStyleDrawsThem)
{
    forms_test::qtApp();
    const BarCase& c = GetParam();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(plain);
    orv::ui::CachedStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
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

struct EditCase {
    const char* name;
    QSize size;
    bool enabled;
    bool readOnly;
    QColor base; // invalid: the desktop's
};

class EditBoxes : public testing::TestWithParam<EditCase> {};

TEST_P(EditBoxes, DrawnFromThePictureAsTheStyleDrawsThem)
{
    forms_test::qtApp();
    const EditCase& c = GetParam();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(plain);
    orv::ui::CachedStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget host;
    auto* box = new QLineEdit(QStringLiteral("12"), &host);
    box->resize(c.size);
    box->setEnabled(c.enabled);
    box->setReadOnly(c.readOnly);
    if (c.base.isValid()) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, c.base);
        box->setPalette(p);
    }
    const QImage expected = drawn(*box, plain.get());
    EXPECT_EQ(drawn(*box, &cached), expected) << c.name;
    EXPECT_EQ(drawn(*box, &cached), expected) << c.name << ", again";

    // Another size, another colour: drawn anew.
    box->resize(c.size + QSize(10, 0));
    EXPECT_EQ(drawn(*box, &cached), drawn(*box, plain.get())) << c.name << ", wider";
    QPalette p = box->palette();
    p.setColor(QPalette::Base, Qt::yellow);
    box->setPalette(p);
    EXPECT_EQ(drawn(*box, &cached), drawn(*box, plain.get())) << c.name << ", yellow";
    box->setStyle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditBoxes,
                         testing::Values(EditCase{"count", QSize(36, 22), true, false, QColor()},
                                         EditCase{"name", QSize(372, 22), true, false, QColor()},
                                         EditCase{"greyed by the form type", QSize(36, 22), false, false,
                                                  QColor(240, 240, 240)},
                                         EditCase{"read only", QSize(48, 22), true, true, QColor()}),
                         [](const testing::TestParamInfo<EditCase>& i) { return "Case" + std::to_string(i.index); });

// The edit box of a drop-down is drawn by the drop-down, as the style does.
TEST(EditBoxes, ADropDownLooksAsTheStyleDrawsIt)
{
    forms_test::qtApp();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    orv::ui::CachedStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("1 - Sim"), QStringLiteral("2 - Não")});
    combo.resize(120, 22);
    const QImage expected = drawn(combo, plain.get());
    EXPECT_EQ(drawn(combo, &cached), expected);
    combo.setStyle(nullptr);
}

} // namespace
