// How every form looks at 1024×768 and larger: nothing overlaps, no label
// or caption is cut, the boxes of a quantity table stand in straight
// columns and rows, each item number sits just left of its box, and a block
// that does not fit scrolls down, never sideways. Each form is saved as a
// picture under <build>/screenshots for a person to look at.
#include "testing/forms_test_fixture.h"
#include "testing/layout_check.h"

#include "catalogue/catalogue.h"
#include "entry/forms/advertencias.h"
#include "entry/forms/form_frame.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <string>
#include <vector>

namespace {

using orv::catalogue::Item;
using orv::catalogue::Kind;
using orv::test::checkLayout;
using orv::test::LayoutReport;

// Lists the catalogue's form classes and adds TFrmAdvertencias by hand. Each name does double
// duty: it is the key given to makeForm and the suffix of the test's name, so it must be unique
// and hold only letters, digits and underscores.
std::vector<std::string> allClasses()
{
    std::vector<std::string> names;
    for (const orv::catalogue::Form& f : orv::catalogue::forms())
        names.push_back(f.className);
    names.push_back("TFrmAdvertencias");
    return names;
}

// Builds one form for each class name in the parameter. The base constructor makes the
// QApplication before any widget can exist, and window is a QPointer, so it turns null by itself
// once the form is deleted.
struct Look : forms_test::Questionnaire, ::testing::WithParamInterface<std::string> {
    QPointer<QWidget> window;

    // Returns null after recording a failure, because an ASSERT macro cannot be used in a function
    // that returns a value; callers wrap the call in ASSERT_TRUE. A form opened earlier is only
    // forgotten here, not deleted, so delete it before opening another.
    QWidget* open(QSize size)
    {
        window = orv::entry::makeForm(QString::fromStdString(GetParam()), *ctx);
        if (!window) {
            ADD_FAILURE() << "no form " << GetParam();
            return nullptr;
        }
        // A form that is not a TFrmBloco skips the table binding and is shown unbound.
        if (auto* f = qobject_cast<orv::entry::TFrmBloco*>(window.data()))
            f->bindTables(*dm);
        // The hospital form's colour, as the block tree paints it.
        orv::entry::paintPanels(window, QColor(255, 219, 136));
        window->resize(size);
        window->show();
        // Layouts settle when their events run; sizes and positions read before this could be
        // stale.
        QApplication::processEvents();
        return window;
    }

    // Null when the form has no child of that name, so callers test it before use.
    QScrollArea* scrollBox() const { return window->findChild<QScrollArea*>(QStringLiteral("ScrollBox1")); }

    // The widgets a person reads or uses, where they stand in the window.
    std::vector<std::pair<QWidget*, QRect>> leaves() const
    {
        std::vector<std::pair<QWidget*, QRect>> out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool leaf = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                              qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QPlainTextEdit*>(w);
            // isVisibleTo asks whether the widget would show along with the window, so an item
            // scrolled out of sight still counts. Widgets placed inside a line edit or a combo box
            // are skipped, since they lie over their parent by design.
            if (!leaf || !w->isVisibleTo(window) || qobject_cast<QLineEdit*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            // A label with neither text nor picture shows nothing, so it cannot be cut or cover a
            // neighbour.
            if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty() && l->pixmap().isNull())
                continue;
            // Rectangles are in window coordinates, so widgets with different parents can be
            // compared directly.
            out.emplace_back(w, QRect(w->mapTo(window.data(), QPoint(0, 0)), w->size()));
        }
        return out;
    }

    void TearDown() override
    {
        // The form goes while the data module it was bound to still exists; that is destroyed
        // later, with the fixture. When a test has already deleted the form the pointer is null
        // and this does nothing.
        delete window.data();
        Questionnaire::TearDown();
    }
};

std::string describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return (w->objectName() + QStringLiteral(" '") + text.left(40) + QLatin1Char('\'')).toStdString();
}

TEST_P(Look, ScreenshotOfTheWholeForm)
{
    // Tall enough for every item: the picture shows the whole block.
    ASSERT_TRUE(open({1024, 768}));
    int height = 768;
    // Window height is the top of the scroll box plus the content's preferred height plus 4, never
    // under 768. With the box at 60 and content of 1200 it becomes 1264; content of 500 gives 564,
    // so 768 stays.
    if (QScrollArea* box = scrollBox(); box && box->widget())
        height = std::max(height, box->mapTo(window.data(), QPoint(0, 0)).y() + box->widget()->sizeHint().height() + 4);
    window->resize(1024, height);
    QApplication::processEvents();
    const QString folder = QString::fromUtf8(ORV_BINARY_DIR) + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QLatin1Char('/') + QString::fromStdString(GetParam()) + QStringLiteral(".png");
    ASSERT_TRUE(window->grab().save(file)) << file.toStdString();

    // The whole block is in the picture: every item shown, none cut off.
    const LayoutReport layout = checkLayout(window.data(), false);
    // Without this, a check that found no widgets would pass with an empty fault list.
    EXPECT_GT(layout.checked, 0);
    EXPECT_EQ(layout.faults, "");
    for (const auto& [w, where] : leaves())
        EXPECT_TRUE(w->isVisible()) << describe(w);
}

TEST_P(Look, BlockThatDoesNotFitScrollsDownNeverSideways)
{
    // On a 1024×768 screen the block tree takes the left of the main
    // window: the form gets about 800 pixels of width.
    ASSERT_TRUE(open({800, 600}));
    QScrollArea* box = scrollBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->widget());
    std::string widest; // which items make it too wide, for the failure message
    // Looks two levels below the content widget and only builds the message; the expectations
    // below decide the result. With a viewport 780 wide, an item needing more than 750 is named.
    for (QWidget* w : box->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        for (QWidget* item : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (item->minimumSizeHint().width() > box->viewport()->width() - 30)
                widest += " " + describe(item) + "=" + std::to_string(item->minimumSizeHint().width());
    // The minimum width is what counts, because a resizable content widget can shrink to it but no
    // further.
    EXPECT_LE(box->widget()->minimumSizeHint().width(), box->viewport()->width()) << "wider than the window:" << widest;
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    const bool tall = box->widget()->minimumSizeHint().height() > box->viewport()->height();
    if (tall) {
        EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    }
    // The window itself never scrolls: only its scroll box.
    EXPECT_EQ(window->findChildren<QScrollArea*>().size(), 1);
}

TEST_P(Look, NothingOverlapsAndNothingIsCut)
{
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        ASSERT_TRUE(open(size));
        const auto all = leaves();
        ASSERT_FALSE(all.empty());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& [w, r] = all[i];
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const QSize hint = l->sizeHint();
                // A wrapped label may be narrower than its hint, so it is judged by the height its
                // text needs at the width it really got.
                if (l->wordWrap()) {
                    EXPECT_GE(r.height() + 1, l->heightForWidth(r.width())) << describe(w);
                } else {
                    // One pixel of rounding is forgiven: for a hint of 80, a width of 79 passes
                    // and 78 fails.
                    EXPECT_GE(r.width() + 1, hint.width()) << describe(w);
                    EXPECT_GE(r.height() + 1, hint.height()) << describe(w);
                }
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_GE(r.width() + 1, b->sizeHint().width()) << describe(w);
                EXPECT_GE(r.height() + 1, b->sizeHint().height()) << describe(w);
            }
            // Starting at i + 1 compares each pair once and never a widget with itself.
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const auto& [v, q] = all[j];
                if (w->isAncestorOf(v) || v->isAncestorOf(w))
                    continue;
                const QRect both = r.intersected(q);
                // Both sides of the shared area must exceed 2 pixels to count, so a strip of 40 by
                // 2 passes and a patch of 3 by 3 fails.
                EXPECT_FALSE(both.width() > 2 && both.height() > 2) << describe(w) << " overlaps " << describe(v);
            }
        }
        // open() would drop the pointer to this form on the next size, so it is deleted here.
        delete window.data();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, Look, ::testing::ValuesIn(allClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// --- Quantity tables and item numbers --------------------------------------

std::vector<std::string> blockClasses()
{
    std::vector<std::string> names;
    for (const orv::catalogue::Form& f : orv::catalogue::forms())
        names.push_back(f.className);
    return names;
}

// Walks the item tree depth first, each grid before its item's children. The pointers lead into
// the given items, which must outlive them and stay unchanged.
void collectGrids(const std::vector<Item>& items, std::vector<const orv::catalogue::Grid*>& out)
{
    for (const Item& i : items) {
        if (i.kind == Kind::Grid)
            out.push_back(&i.grid);
        collectGrids(i.children, out);
    }
}

struct Tables : forms_test::BlockForm, ::testing::WithParamInterface<std::string> {
    QRect at(const QWidget* w) const { return QRect(w->mapTo(form.data(), QPoint(0, 0)), w->size()); }
};

TEST_P(Tables, BoxesStandInStraightColumnsAndRows)
{
    ASSERT_TRUE(open(GetParam().c_str()));
    std::vector<const orv::catalogue::Grid*> grids;
    collectGrids(form->catalogueForm().items, grids);
    for (const orv::catalogue::Grid* g : grids) {
        std::vector<int> columnX;
        for (const orv::catalogue::GridRow& row : g->rows) {
            // Minus one means the row's height is not known yet; its first box sets it.
            int rowY = -1;
            for (std::size_t j = 0; j < row.cells.size(); ++j) {
                QWidget* w = form->control(QString::fromStdString(row.cells[j].binding.name));
                ASSERT_TRUE(w) << row.cells[j].binding.name;
                const QRect r = at(w);
                // The first row that reaches a column fixes its left edge, so rows may differ in
                // length. After a box at 180, one at 182 in a later row passes and one at 183
                // fails.
                if (columnX.size() <= j)
                    columnX.push_back(r.x());
                EXPECT_NEAR(r.x(), columnX[j], 2) << row.label << " column " << j;
                if (rowY < 0)
                    rowY = r.center().y();
                EXPECT_NEAR(r.center().y(), rowY, 2) << row.label << " column " << j;
            }
        }
    }
}

TEST_P(Tables, ItemNumberStandsJustLeftOfItsBox)
{
    ASSERT_TRUE(open(GetParam().c_str()));
    std::vector<QLabel*> numbers;
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("lblItem")))
            numbers.push_back(l);
    int checked = 0;
    for (const auto& b : orv::catalogue::boundControls(form->catalogueForm())) {
        if (b.kind != Kind::Edit || b.binding->number.empty())
            continue;
        auto* e = form->findChild<orv::ui::TDBEdit*>(QString::fromStdString(b.binding->name));
        ASSERT_TRUE(e) << b.binding->name;
        const QRect box = at(e);
        const QString label = QStringLiteral("lblItem") + QString::fromStdString(b.binding->number);
        bool found = false;
        // Several labels may carry the same number; one well-placed label is enough.
        for (QLabel* l : numbers) {
            if (l->objectName() != label || !l->isVisibleTo(form))
                continue;
            const QRect r = at(l);
            // In a labelled row the number opens the row, before its caption.
            const bool left = r.right() <= box.left() + 1 && box.left() - r.right() <= 320;
            // The label's centre must fall within the box's height, which allows for the two
            // having different heights.
            const bool level = r.center().y() >= box.top() && r.center().y() <= box.bottom();
            if (left && level)
                found = true;
        }
        EXPECT_TRUE(found) << b.binding->name << " has no number " << b.binding->number << " at its left";
        ++checked;
    }
    // Block 10 is all check boxes captioned with their numbers.
    if (GetParam() != "TFrmBlocoOBS" && GetParam() != "TFrmBloco10") {
        EXPECT_GT(checked, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, Tables, ::testing::ValuesIn(blockClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
