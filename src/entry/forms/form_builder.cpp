#include "entry/forms/form_builder.h"

#include "entry/forms/block_form.h"
#include "entry/forms/form_frame.h"
#include "ui/db_check_box.h"
#include "ui/db_combo_box.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/db_memo.h"
#include "ui/db_radio_group.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::entry {

using catalogue::Item;
using catalogue::Kind;
using catalogue::TextRole;

namespace {

// The widest a row label of a quantity table grows before it wraps.
constexpr int kRowLabelWidth = 220;
// The widest a box beside a radio button is drawn, in characters.
constexpr int kBesideButtonChars = 18;
// The widest a note beside a box grows before it wraps.
constexpr int kBesideNoteWidth = 130;
// The least room between two headings of a line over a table's columns.
constexpr int kHeadingGap = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFont boldFont()
{
    QFont f = formFont();
    f.setBold(true);
    return f;
}

// Adds to a line of controls, ahead of the stretch that keeps it left.
void addToLine(QBoxLayout* line, QWidget* w, Qt::Alignment align = {})
{
    int at = line->count();
    if (at > 0 && line->itemAt(at - 1)->spacerItem())
        --at;
    line->insertWidget(at, w, 0, align);
}

QHBoxLayout* newLine(bool keepLeft)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->setContentsMargins(0, 0, 0, 0);
    if (keepLeft)
        line->addStretch(1);
    return line;
}

// Items that fill the width of a column instead of sitting left in it.
bool fillsWidth(const Item& item)
{
    return item.kind == Kind::Group || item.kind == Kind::Panel || item.kind == Kind::Grid ||
           item.kind == Kind::Radio || item.kind == Kind::Memo;
}

bool isBox(Kind k) { return k == Kind::Edit || k == Kind::Combo || k == Kind::Memo; }

QLabel* textLabel(const QString& text, TextRole role, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    switch (role) {
    case TextRole::Title: {
        QFont f = headerFont();
        l->setFont(f);
        break;
    }
    case TextRole::Heading:
        l->setFont(boldFont());
        break;
    case TextRole::Note: {
        QFont f = formFont();
        f.setItalic(true);
        l->setFont(f);
        break;
    }
    case TextRole::Legend:
    case TextRole::Plain:
        break;
    }
    return l;
}

// A quantity table's layout column of its j-th column of boxes: column 0
// holds the row labels, each box column takes two.
int gridColumn(std::size_t j) { return 1 + 2 * static_cast<int>(j); }

// A framed, centred column or row heading of a quantity table.
QLabel* headingLabel(const QString& text, bool bold, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setFrameShape(QFrame::Box);
    l->setMargin(2);
    if (bold)
        l->setFont(boldFont());
    return l;
}

// A row label of a quantity table: short labels stay on one line, only
// long ones wrap.
QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    int natural = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        natural = std::max(natural, label->fontMetrics().horizontalAdvance(line));
    // A label that is never narrower than its text does not wrap: it is
    // not made to, which spares the layout asking its height for every
    // width and the paint breaking its lines.
    label->setWordWrap(natural + 2 > kRowLabelWidth);
    label->setMinimumWidth(std::min(natural + 2, kRowLabelWidth));
    label->setMaximumWidth(std::max(natural + 2, kRowLabelWidth));
    return label;
}

// Keeps a line of headings over the columns of a table that is laid out
// elsewhere: each heading centred over its column's heading, wherever the
// layouts put the two. Follows every move and resize of the columns'
// headings and of what holds them.
class ColumnHeadings : public QObject {
public:
    ColumnHeadings(QWidget* holder, QList<QLabel*> headings, QList<QWidget*> columns)
        : QObject(holder), holder_(holder), headings_(std::move(headings))
    {
        for (QWidget* c : columns)
            columns_.push_back(c);
        holder_->installEventFilter(this);
        for (QWidget* c : columns) {
            // Up to the nearest widget that holds the line as well.
            for (QWidget* w = c; w && !w->isAncestorOf(holder_); w = w->parentWidget())
                w->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // Centred over its column, unless that would run into the heading
        // before it: then just right of that one.
        QWidget* top = holder_->window();
        const int origin = holder_->mapTo(top, QPoint(0, 0)).x();
        int free = 0;
        for (int i = 0; i < headings_.size() && i < columns_.size(); ++i) {
            QLabel* h = headings_[i];
            QWidget* c = columns_[i];
            if (!c)
                continue;
            const int centre = c->mapTo(top, QPoint(c->width() / 2, 0)).x() - origin;
            const int x = std::max(free, centre - h->width() / 2);
            h->move(x, 0);
            free = x + h->width() + kHeadingGap;
        }
    }

    QWidget* holder_;
    QList<QLabel*> headings_;
    QList<QPointer<QWidget>> columns_;
};

} // namespace

FormBuilder::FormBuilder(TFrmBloco& form) : form_(form) {}

int FormBuilder::boxWidth(const QWidget* box, int chars)
{
    const QFontMetrics fm = box->fontMetrics();
    const int per = std::max(fm.horizontalAdvance(QLatin1Char('0')), fm.averageCharWidth());
    const int n = chars > 0 ? chars : 8;
    return std::clamp(per * n + 12, 22, 420);
}

ui::TDataSource* FormBuilder::source(store::TableId table) { return form_.dataSourceFor(table); }

void FormBuilder::build(QWidget* content)
{
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(6, 8, 6, 10);
    auto* inner = new QWidget(content);
    inner->setObjectName(QStringLiteral("Itens"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    outer->addWidget(inner);
    // The items keep their natural width; a wide window leaves room right.
    const bool onlyMemo =
        form_.catalogueForm().items.size() == 1 && form_.catalogueForm().items.front().kind == Kind::Memo;
    if (!onlyMemo)
        outer->addStretch(1);
    layItems(form_.catalogueForm().items, 1, inner, column);
    if (!onlyMemo)
        column->addStretch(1);
}

void FormBuilder::layItems(const std::vector<Item>& items, int columns, QWidget* parent, QBoxLayout* layout)
{
    if (columns > 1) {
        std::vector<const Item*> all;
        for (const Item& i : items)
            all.push_back(&i);
        layColumns(all, columns, parent, layout);
        return;
    }
    std::size_t i = 0;
    while (i < items.size()) {
        const Item& item = items[i];
        if (!item.beside.empty()) {
            placeBeside(item, parent, layout);
            ++i;
            continue;
        }
        if (item.kind == Kind::Row) {
            std::vector<const Item*> rows;
            while (i < items.size() && items[i].kind == Kind::Row && items[i].beside.empty())
                rows.push_back(&items[i++]);
            // A note over a button right after the rows stands at their right.
            std::vector<const Item*> aside;
            std::size_t j = i;
            if (j < items.size() && items[j].kind == Kind::Text && j + 1 < items.size() &&
                items[j + 1].kind == Kind::Button)
                aside = {&items[j], &items[j + 1]};
            else if (j < items.size() && items[j].kind == Kind::Button)
                aside = {&items[j]};
            i += aside.size();
            layRows(rows, parent, layout, aside);
            continue;
        }
        QHBoxLayout* line = newLine(!fillsWidth(item));
        layout->addLayout(line);
        makeItem(item, parent, line);
        if (!item.caption.empty())
            lines_.emplace_back(qs(item.caption), line);
        ++i;
    }
}

void FormBuilder::layColumns(const std::vector<const Item*>& items, int columns, QWidget* parent, QBoxLayout* layout)
{
    int placed = 0;
    for (const Item* i : items)
        if (i->beside.empty())
            placed += std::max(1, i->span);
    const int perColumn = std::max(1, (placed + columns - 1) / columns);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(3);
    layout->addLayout(grid);
    int k = 0;
    for (const Item* item : items) {
        if (!item->beside.empty()) {
            placeBeside(*item, parent, layout);
            continue;
        }
        const int row = k % perColumn;
        const int rows = std::min(std::max(1, item->span), perColumn - row);
        QHBoxLayout* line = newLine(true);
        grid->addLayout(line, row, k / perColumn, rows, 1, Qt::AlignLeft | Qt::AlignTop);
        makeItem(*item, parent, line);
        if (!item->caption.empty())
            lines_.emplace_back(qs(item->caption), line);
        k += rows;
    }
    grid->setColumnStretch(grid->columnCount(), 1);
}

void FormBuilder::layRows(const std::vector<const Item*>& rows, QWidget* parent, QBoxLayout* layout,
                          const std::vector<const Item*>& aside)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    layout->addLayout(grid);
    int r = 0;
    for (const Item* row : rows) {
        std::string number;
        if (!row->children.empty())
            number = row->children.front().binding.number;
        if (QLabel* n = numberLabel(number, parent))
            grid->addWidget(n, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        auto* caption = new QLabel(qs(row->caption), parent);
        grid->addWidget(caption, r, 1);
        QHBoxLayout* line = newLine(true);
        grid->addLayout(line, r, 2);
        for (const Item& child : row->children) {
            if (isBox(child.kind))
                addBox(child, parent, line, false);
            else
                makeItem(child, parent, line);
        }
        lines_.emplace_back(qs(row->caption), line);
        ++r;
    }
    if (!aside.empty()) {
        auto* side = new QVBoxLayout;
        side->setSpacing(8);
        for (const Item* item : aside) {
            QWidget* w = makeItem(*item, parent, nullptr);
            if (auto* l = qobject_cast<QLabel*>(w)) {
                // A grid that spans rows does not ask a wrapped label for
                // its height: give it the height its lines need.
                l->setWordWrap(true);
                l->setAlignment(Qt::AlignCenter);
                l->setFixedWidth(230);
                l->setMinimumHeight(l->heightForWidth(230));
            }
            side->addWidget(w, 0, Qt::AlignHCenter);
        }
        side->addStretch(1);
        grid->addItem(new QSpacerItem(24, 1, QSizePolicy::Fixed), 0, 3);
        grid->addLayout(side, 0, 4, r, 1, Qt::AlignTop);
    }
    grid->setColumnStretch(grid->columnCount(), 1);
}

QLabel* FormBuilder::numberLabel(const std::string& number, QWidget* parent)
{
    if (number.empty())
        return nullptr;
    auto* l = new QLabel(qs(number), parent);
    l->setObjectName(QStringLiteral("lblItem") + qs(number));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void FormBuilder::applyState(const Item& item, QWidget* w)
{
    if (item.disabled)
        w->setEnabled(false);
}

void FormBuilder::addBox(const Item& item, QWidget* parent, QBoxLayout* line, bool withNumber)
{
    if (withNumber)
        if (QLabel* n = numberLabel(item.binding.number, parent))
            addToLine(line, n);
    if (!item.caption.empty() && item.kind != Kind::Memo)
        addToLine(line, new QLabel(qs(item.caption), parent));
    const QString name = qs(item.binding.name);
    const QString field = qs(item.binding.field);
    ui::TDataSource* src = source(item.binding.table);
    switch (item.kind) {
    case Kind::Edit: {
        auto* e = new ui::TDBEdit(parent);
        e->setObjectName(name);
        e->setDataField(field);
        e->setEntryWidth(item.width);
        // The catalogue declares no fractions: every number box of the
        // questionnaire holds a count (or a year) of its width in digits.
        e->setWholeNumber(true);
        e->setFixedWidth(boxWidth(e, item.width));
        if (item.readOnly) {
            // Read only, yet a Tab stop: a screen reader reads it there.
            e->setReadOnly(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, QColor(0xE4, 0xE4, 0xE4));
            e->setPalette(p);
        }
        e->setDataSource(src);
        applyState(item, e);
        addToLine(line, e);
        break;
    }
    case Kind::Combo: {
        auto* c = new ui::TDBComboBox(parent);
        c->setObjectName(name);
        c->setDataField(field);
        QStringList entries;
        for (const std::string& s : item.entries)
            entries << qs(s);
        c->setEntries(entries);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setDataSource(src);
        applyState(item, c);
        addToLine(line, c);
        break;
    }
    case Kind::Memo: {
        auto* m = new ui::TDBMemo(parent);
        m->setObjectName(name);
        m->setDataField(field);
        m->setDataSource(src);
        m->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        applyState(item, m);
        line->addWidget(m, 1);
        break;
    }
    default:
        break;
    }
}

QWidget* FormBuilder::makeItem(const Item& item, QWidget* parent, QBoxLayout* line)
{
    QWidget* made = nullptr;
    switch (item.kind) {
    case Kind::Group:
        made = makeGroup(item, parent, line);
        break;
    case Kind::Panel:
        made = makePanel(item, parent, line);
        break;
    case Kind::Row:
        made = makeLoneRow(item, parent, line);
        break;
    case Kind::Radio:
        made = makeRadio(item, parent);
        break;
    case Kind::Check: {
        auto* c = new ui::TDBCheckBox(qs(item.caption), parent);
        c->setObjectName(qs(item.binding.name));
        c->setDataField(qs(item.binding.field));
        c->setDataSource(source(item.binding.table));
        made = c;
        break;
    }
    case Kind::Edit:
    case Kind::Combo:
    case Kind::Memo:
        // Boxes join the line themselves (with their number); their design
        // state is set on the box.
        return makeLoneBox(item, parent, line);
    case Kind::Text: {
        QLabel* l = textLabel(qs(item.caption), item.role, parent);
        if (!item.name.empty())
            l->setObjectName(qs(item.name));
        made = l;
        break;
    }
    case Kind::Button: {
        auto* b = new QPushButton(qs(item.caption), parent);
        b->setObjectName(qs(item.name));
        made = b;
        break;
    }
    case Kind::Grid:
        made = makeGrid(item.grid, parent);
        break;
    }
    // Groups, panels and lone rows are on their line already, ahead of
    // what they hold.
    if (made && line && item.kind != Kind::Group && item.kind != Kind::Panel && item.kind != Kind::Row)
        addToLine(line, made);
    if (made)
        applyState(item, made);
    return made;
}

QWidget* FormBuilder::makeGroup(const Item& item, QWidget* parent, QBoxLayout* line)
{
    auto* box = new QGroupBox(qs(item.caption), parent);
    if (!item.name.empty())
        box->setObjectName(qs(item.name));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(3);
    if (line)
        addToLine(line, box);
    layItems(item.children, item.columns, box, v);
    return box;
}

QWidget* FormBuilder::makePanel(const Item& item, QWidget* parent, QBoxLayout* line)
{
    auto* frame = new QFrame(parent);
    if (!item.name.empty())
        frame->setObjectName(qs(item.name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    markPanel(frame);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    if (line)
        addToLine(line, frame);
    if (!item.caption.empty()) {
        auto* cap = new QLabel(qs(item.caption), frame);
        cap->setAlignment(Qt::AlignCenter);
        v->addWidget(cap);
    }
    if (item.overColumns) {
        makeHeadingsLine(item, frame, v);
        return frame;
    }
    layItems(item.children, item.columns, frame, v);
    return frame;
}

void FormBuilder::makeHeadingsLine(const Item& item, QWidget* frame, QBoxLayout* layout)
{
    // The headings sit on a holder of their own, placed by hand once the
    // table they name is laid out; the holder asks for their height and
    // for at least their widths side by side.
    auto* holder = new QWidget(frame);
    holder->setObjectName(QStringLiteral("columnHeadings"));
    int width = 0, height = 0;
    QList<QLabel*> headings;
    for (const Item& child : item.children) {
        QLabel* l = textLabel(qs(child.caption), child.role, holder);
        l->adjustSize();
        width += l->width() + kHeadingGap;
        height = std::max(height, l->height());
        headings.push_back(l);
    }
    holder->setMinimumSize(width, height);
    layout->addWidget(holder);
    headingsHolder_ = holder;
    waitingHeadings_ = headings;
}

QWidget* FormBuilder::makeLoneRow(const Item& item, QWidget* parent, QBoxLayout* line)
{
    // A row standing alone: its caption, then its boxes.
    std::vector<const Item*> one{&item};
    auto* holder = new QWidget(parent);
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    if (line)
        addToLine(line, holder);
    layRows(one, holder, v, {});
    return holder;
}

QWidget* FormBuilder::makeRadio(const Item& item, QWidget* parent)
{
    auto* r = new ui::TDBRadioGroup(qs(item.caption), parent);
    r->setObjectName(qs(item.binding.name));
    r->setDataField(qs(item.binding.field));
    QStringList captions, values;
    for (const catalogue::Choice& c : item.choices) {
        captions << qs(c.caption);
        values << qs(c.value);
    }
    r->setColumns(item.columns);
    r->setItems(captions, values);
    // Without a caption the group sits inside a captioned group box of
    // its own: a second frame would only add a line.
    if (item.caption.empty())
        r->setFlat(true);
    r->setDataSource(source(item.binding.table));
    radios_.push_back(r);
    return r;
}

QWidget* FormBuilder::makeLoneBox(const Item& item, QWidget* parent, QBoxLayout* line)
{
    if (line) {
        addBox(item, parent, line, true);
        return nullptr;
    }
    QHBoxLayout* own = newLine(true);
    addBox(item, parent, own, true);
    auto* holder = new QWidget(parent);
    holder->setLayout(own);
    return holder;
}

void FormBuilder::placeBeside(const Item& item, QWidget* parent, QBoxLayout* fallback)
{
    const QString target = qs(item.beside);
    // A button of a radio group: the box sits right of that button.
    for (ui::TDBRadioGroup* r : radios_) {
        for (int b = 0; b < r->count(); ++b) {
            if (r->button(b)->text() != target)
                continue;
            auto* holder = new QWidget(r);
            QHBoxLayout* own = newLine(true);
            holder->setLayout(own);
            if (isBox(item.kind))
                addBox(item, holder, own, true);
            else
                makeItem(item, holder, own);
            // Beside a button the box shows part of a long text and
            // scrolls; it still takes its full width in characters.
            for (auto* e : holder->findChildren<ui::TDBEdit*>())
                e->setFixedWidth(std::min(e->width(), boxWidth(e, kBesideButtonChars)));
            r->placeBeside(b, holder);
            return;
        }
    }
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->first != target)
            continue;
        QBoxLayout* line = it->second;
        QWidget* owner = line->parentWidget() ? line->parentWidget() : parent;
        if (isBox(item.kind)) {
            addBox(item, owner, line, true);
        } else if (QWidget* w = makeItem(item, owner, line); item.role == TextRole::Note) {
            if (auto* l = qobject_cast<QLabel*>(w)) {
                l->setWordWrap(true);
                l->setMinimumWidth(kBesideNoteWidth - 40);
                l->setMaximumWidth(kBesideNoteWidth);
            }
        }
        return;
    }
    // Nothing by that caption: show it in its place.
    QHBoxLayout* line = newLine(true);
    fallback->addLayout(line);
    makeItem(item, parent, line);
}

QWidget* FormBuilder::makeGrid(const catalogue::Grid& g, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    // Inside a group box or a panel their own frame is enough.
    const bool framed = qobject_cast<QGroupBox*>(parent) || isPanel(parent);
    frame->setFrameShape(framed ? QFrame::NoFrame : QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Plain);
    auto* gl = new QGridLayout(frame);
    if (framed)
        gl->setContentsMargins(0, 2, 0, 2);
    else
        gl->setContentsMargins(6, 4, 6, 6);
    gl->setHorizontalSpacing(4);
    gl->setVerticalSpacing(2);

    std::size_t nCols = g.columns.size();
    for (const catalogue::GridRow& row : g.rows)
        nCols = std::max(nCols, row.cells.size());
    const int span = 1 + 2 * static_cast<int>(nCols);
    int numberWidth = 0;
    for (const catalogue::GridRow& row : g.rows)
        for (const catalogue::Cell& cell : row.cells)
            numberWidth = std::max(numberWidth, frame->fontMetrics().horizontalAdvance(qs(cell.binding.number)));
    numberWidth += 2;

    int r = 0;
    if (!g.title.empty() || !g.number.empty()) {
        const QString t = g.number.empty() ? qs(g.title) : qs(g.number) + QLatin1Char(' ') + qs(g.title);
        auto* title = new QLabel(t, frame);
        title->setFont(boldFont());
        gl->addWidget(title, r++, 0, 1, span);
    }
    r = addGridHeadings(g, frame, gl, r);
    for (const catalogue::GridRow& row : g.rows) {
        if (row.cells.empty()) {
            auto* sub = new QLabel(qs(row.label), frame);
            sub->setFont(boldFont());
            gl->addWidget(sub, r++, 0, 1, span);
            continue;
        }
        addGridRow(g, row, frame, gl, r++, numberWidth);
    }
    gl->setColumnStretch(span, 1);
    return frame;
}

int FormBuilder::addGridHeadings(const catalogue::Grid& g, QWidget* frame, QGridLayout* gl, int r)
{
    const bool grouped =
        std::any_of(g.columns.begin(), g.columns.end(), [](const catalogue::Column& c) { return c.group >= 0; });
    const bool headed = grouped || std::any_of(g.columns.begin(), g.columns.end(),
                                               [](const catalogue::Column& c) { return !c.heading.empty(); });
    if (!headed)
        return r;
    const int groupRow = r;
    const int headRow = grouped ? r + 1 : r;
    // The columns' headings, label column first, for a line of headings
    // waiting to stand over them.
    QList<QWidget*> columnHeadings;
    if (!g.rowHeading.empty()) {
        QLabel* rh = headingLabel(qs(g.rowHeading), true, frame);
        gl->addWidget(rh, groupRow, 0, headRow - groupRow + 1, 1);
        columnHeadings.push_back(rh);
    }
    for (std::size_t j = 0; j < g.columns.size(); ++j) {
        const catalogue::Column& c = g.columns[j];
        if (grouped && c.group >= 0 && (j == 0 || g.columns[j - 1].group != c.group)) {
            std::size_t end = j;
            while (end < g.columns.size() && g.columns[end].group == c.group)
                ++end;
            const catalogue::ColumnGroup& cg = g.groups[static_cast<std::size_t>(c.group)];
            QString text = qs(cg.caption);
            if (!cg.number.empty())
                text = qs(cg.number) + QLatin1Char('\n') + text;
            gl->addWidget(headingLabel(text, false, frame), groupRow, gridColumn(j), 1, 2 * static_cast<int>(end - j));
        }
        if (c.heading.empty())
            continue;
        QLabel* h = headingLabel(qs(c.heading), false, frame);
        h->setMaximumWidth(c.group >= 0 || !grouped ? 120 : 140);
        if (grouped && c.group < 0)
            gl->addWidget(h, groupRow, gridColumn(j), 2, 2);
        else
            gl->addWidget(h, headRow, gridColumn(j), 1, 2);
        columnHeadings.push_back(h);
    }
    if (headingsHolder_) {
        new ColumnHeadings(headingsHolder_, waitingHeadings_, columnHeadings);
        headingsHolder_ = nullptr;
        waitingHeadings_.clear();
    }
    return headRow + 1;
}

void FormBuilder::addGridRow(const catalogue::Grid& g, const catalogue::GridRow& row, QWidget* frame, QGridLayout* gl,
                             int r, int numberWidth)
{
    QString text = qs(row.label);
    if (!row.number.empty())
        text = qs(row.number) + QLatin1Char(' ') + text;
    if (!row.subLabel.empty())
        text += QLatin1Char('\n') + qs(row.subLabel);
    if (!text.isEmpty())
        gl->addWidget(rowLabel(text, frame), r, 0);
    for (std::size_t j = 0; j < row.cells.size(); ++j) {
        const catalogue::Cell& cell = row.cells[j];
        ui::TDataSource* src = source(cell.binding.table);
        if (g.checkCells) {
            auto* c = new ui::TDBCheckBox(qs(cell.binding.number), frame);
            c->setObjectName(qs(cell.binding.name));
            c->setDataField(qs(cell.binding.field));
            c->setDataSource(src);
            gl->addWidget(c, r, gridColumn(j), 1, 2, Qt::AlignCenter);
            continue;
        }
        // The item number and its box stay together, centred under the
        // column heading; the number's width is the same in every row so
        // that the boxes line up. A layout, not a widget of its own, holds
        // the two: a table of a hundred cells would otherwise show, paint
        // and free a hundred more widgets at every opening.
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(3);
        if (QLabel* n = numberLabel(cell.binding.number, frame)) {
            n->setFixedWidth(numberWidth);
            line->addWidget(n);
        }
        auto* e = new ui::TDBEdit(frame);
        e->setObjectName(qs(cell.binding.name));
        e->setDataField(qs(cell.binding.field));
        e->setEntryWidth(cell.width);
        e->setWholeNumber(true); // a count, as every number box of the forms
        e->setFixedWidth(boxWidth(e, cell.width));
        e->setDataSource(src);
        line->addWidget(e);
        gl->addLayout(line, r, gridColumn(j), 1, 2, Qt::AlignHCenter);
    }
}

} // namespace orv::entry
