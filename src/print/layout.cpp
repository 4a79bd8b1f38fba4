/*
 * Lays out the items of a form on a report band from top to bottom. The placing methods draw at a
 * given x, y and width and return the height they took, so a caller adds that height before
 * placing what comes next. Control runs from section through pack to item, which picks the method
 * for the kind; groups call flow, flow calls chain, and chain comes back to item, so nesting is
 * plain recursion. Two members carry state between these calls: onPaper fills besideOption_ before
 * radio reads it, and flow sets rowCaption_ for the rows it places.
 */
#include "print/layout.h"

#include "print/value_handlers.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orv::print {

using catalogue::Item;
using catalogue::Kind;
using report::Align;
using report::AnswerBox;

namespace {

// Space kept free inside a frame, on its left, right, top and bottom.
constexpr double pad = 3;
// Space between columns; parts that share a line stand half of this apart.
constexpr double gap = 6;
constexpr double boxGap = 4; // between a box and its caption

// Splits at white space, so the result is the narrowest width at which the text can wrap between
// words alone. Empty text gives 0.
double longestWord(const report::Font& f, const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    double w = 0;
    while (in >> word)
        w = std::max(w, report::measure(f, word).width());
    return w;
}

// Children that stand beside another item follow it in the flow.
std::vector<const Item*> ordered(const std::vector<const Item*>& items)
{
    std::vector<const Item*> flow;
    std::vector<const Item*> beside;
    for (const Item* i : items)
        (i->beside.empty() ? flow : beside).push_back(i);
    // A host is matched by its own caption or by the caption of one of its choices or direct
    // children; deeper levels are not searched.
    auto holds = [](const Item& host, const std::string& caption) {
        if (host.caption == caption)
            return true;
        for (const auto& c : host.choices)
            if (c.caption == caption)
                return true;
        for (const auto& c : host.children)
            if (c.caption == caption)
                return true;
        return false;
    };
    for (const Item* b : beside) {
        auto at = std::find_if(flow.begin(), flow.end(), [&](const Item* h) { return holds(*h, b->beside); });
        // Without a host in the list the item goes to the end, so it is still printed.
        if (at == flow.end()) {
            flow.push_back(b);
            continue;
        }
        // After the host and whatever already follows it from the same host.
        ++at;
        while (at != flow.end() && (*at)->beside == b->beside)
            ++at;
        flow.insert(at, b);
    }
    return flow;
}

// As many columns as the widest caption allows (at least the designed
// number): paper is wider than the form's group boxes.
int fittingColumns(const std::vector<std::string>& captions, const report::Font& f, double w, int designed)
{
    // The needed width counts the box, its gap and a margin of 4 as well as the caption, since a
    // caption stands to the right of its box.
    const int n = static_cast<int>(captions.size());
    double widest = 0;
    for (const std::string& c : captions)
        widest = std::max(widest, report::measure(f, c).width() + AnswerBox::width + boxGap + 4);
    int k = std::max(1, designed);
    // Going from k to k + 1 columns costs k gaps. With w = 400, a widest entry of 90 and one
    // designed column, the widths tried are 197, 129.3 and 95.5; all hold 90, so k ends at 4. Four
    // limits only this widening: a larger designed number is kept.
    while (k < n && k < 4 && widest <= (w - k * gap) / (k + 1))
        ++k;
    // No more columns than captions, and never fewer than one, because the callers divide by the
    // result.
    return std::min(k, std::max(1, n));
}

} // namespace

// fontSize is the base that font() raises or lowers; bottom is the y down to which memo()
// stretches its box.
Layouter::Layouter(report::Band& band, DataLookup data, std::string reportName, double fontSize, double bottom)
    : band_(band), data_(std::move(data)), report_(std::move(reportName)), size_(fontSize), bottom_(bottom)
{
}

// The delta is added to the base size, and the sum is held at the smallest allowed size, so a
// negative delta may have no effect on a small base.
report::Font Layouter::font(bool bold, double delta) const
{
    return report::Font{"Arial", std::max(report::minimumPixelSize, size_ + delta), bold};
}

// Measured on an accented capital and a letter with a descender, so the height covers both
// extremes of a text line. Row and box heights are built on this value.
double Layouter::line() const { return std::ceil(report::measure(font(), "Ág").height()) + 1; }

// A count of zero or less means the length is not known and is taken as 8 digits. With digits 5
// wide, 3 characters give 21, raised to 24, and 0 characters give 46.
double Layouter::boxWidthFor(int chars) const
{
    const double digit = report::measure(font(), "0").width();
    return std::max(24.0, (chars > 0 ? chars : 8) * digit + 6);
}

// Draws a caption and returns its height. Empty text or no width draws nothing and returns 0, so
// callers can add the result without checking first.
double Layouter::label(const std::string& text, double x, double y, double w, report::Font f, Align align)
{
    if (text.empty() || w <= 0)
        return 0;
    // Smaller type down to the floor; below it the caption wraps (after a
    // "/" or a hyphen where a word is too long for the line).
    f.pixelSize = std::max(f.pixelSize, report::minimumPixelSize);
    // Only the longest word decides the size; a text of several short words keeps its size and
    // wraps. The max makes the last half step end exactly on the floor.
    while (f.pixelSize > report::minimumPixelSize && longestWord(f, text) > w)
        f.pixelSize = std::max(report::minimumPixelSize, f.pixelSize - 0.5);
    // Measured at width w, so wrapped lines count, and with the reduced font that is also used for
    // drawing.
    const double h = std::ceil(report::measure(f, text, w).height()) + 1;
    band_.addLabel(QRectF(x, y, w, h), text, f, align);
    return h;
}

// Looks at the value in row 0 of the data while the page is being laid out, so the data must be
// loaded by then for a long answer to get more room. The result is never below oneLine, which is
// also used when the table has no data set.
double Layouter::valueHeight(const catalogue::Binding& b, double w, double oneLine) const
{
    const report::DataSet* ds = data_(b.table);
    if (!ds)
        return oneLine;
    const report::Fitted fit = report::fitAnswer(font(), ds->value(0, b.field), w);
    return fit.wrapped ? std::max(oneLine, std::ceil(fit.size.height()) + 1) : oneLine;
}

double Layouter::answer(const catalogue::Binding& b, QRectF rect, Align align)
{
    // The height passed in is that of a one-line box and may grow here. The 4 and the 1 are the
    // insets of the text inside the frame: a box of 14 asks for 13, and a short answer gives 14
    // back. Callers must use the returned height, not the one they passed.
    rect.setHeight(valueHeight(b, rect.width() - 4, rect.height() - 1) + 1);
    band_.addFrame(rect, 0.5);
    report::DataText& t =
        band_.addDataText(rect.adjusted(2, 0.5, -2, -0.5), data_(b.table), b.field, font(), report::BeforePrint{});
    t.align = align;
    t.wrap = false;
    t.shrinkToFit = true;
    return rect.height();
}

// Draws a framed block: a centred heading, a rule across the full width, then the items. Returns
// the height, with the bottom margin included.
double Layouter::section(const std::string& heading, const std::vector<const Item*>& items, double y, double width)
{
    const double inner = width - 2 * pad - 4;
    double h = pad;
    h += label(heading, pad + 2, y + h, inner, font(true, 1), Align::Center);
    band_.addRule(QLineF(0, y + h + 1, width, y + h + 1), 0.75);
    h += 4;
    h += pack(items, pad + 2, y + h, inner);
    h += pad;
    // The frame comes last because its height is known only once the items are placed.
    band_.addFrame(QRectF(0, y, width, h), 1);
    return h;
}

// Gets the height by really placing the item on a band that is then dropped, so it cannot drift
// from what item() does at the same width.
double Layouter::measured(const Item& it, double w)
{
    report::Band scratch;
    Layouter probe(scratch, data_, report_, size_, bottom_);
    // The probe needs the items already assigned to radio options, or a radio would measure too
    // low. It works on its own copy: what onPaper adds while measuring must not reach this object,
    // where those items would be listed twice.
    probe.besideOption_ = besideOption_;
    return probe.item(it, 0, 0, w);
}

// Removes what is not placed by the caller and hands items that belong to a radio option over to
// radio(). It must run before that radio is measured or placed, and once per list, since each run
// appends to besideOption_.
std::vector<const Item*> Layouter::onPaper(const std::vector<const Item*>& items)
{
    std::vector<const Item*> out;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item* i = items[k];
        // A sentence that introduces a push button: paper has no button.
        if (i->kind == Kind::Text && k + 1 < items.size() && items[k + 1]->kind == Kind::Button)
            continue;
        // An item that names an option of a radio in the same list leaves the list and is stored
        // under the option's caption. The flag stops at the first match, so two radios with an
        // equal caption do not both store it from here.
        bool taken = false;
        if (!i->beside.empty())
            for (const Item* host : items)
                if (host->kind == Kind::Radio)
                    for (const catalogue::Choice& c : host->choices)
                        if (c.caption == i->beside && !taken) {
                            besideOption_[c.caption].push_back(i);
                            taken = true;
                        }
        if (!taken)
            out.push_back(i);
    }
    return out;
}

// The width an item needs to stand on a single line, or -1 for kinds that have no such width, such
// as grids, memos and groups. Callers test for a result above 0 before they rely on it.
double Layouter::natural(const Item& it) const
{
    switch (it.kind) {
    case Kind::Check:
        return AnswerBox::width + boxGap + report::measure(font(), it.caption).width() + 2;
    case Kind::Text:
        return report::measure(it.role == catalogue::TextRole::Heading || it.role == catalogue::TextRole::Title
                                   ? font(true)
                                   : font(),
                               it.caption)
                   .width() +
               2;
    case Kind::Edit:
    case Kind::Combo: {
        // The same count as in edit(): a combo is as wide as its longest entry plus one character.
        // The two must agree, or a box gets less room than it asks for.
        int chars = it.width;
        if (it.kind == Kind::Combo)
            for (const std::string& e : it.entries)
                chars = std::max<int>(chars, static_cast<int>(e.size()) + 1);
        // The 6 is the 4 that edit() adds to the caption's width plus the 2 it leaves before the
        // box.
        const double caption = it.caption.empty() ? 0 : report::measure(font(), it.caption).width() + 6;
        return caption + boxWidthFor(chars);
    }
    default:
        return -1;
    }
}

// Places a host and the items that stand beside it, and returns the height of the whole, measured
// from y. Without such items it is the same as item().
double Layouter::chain(const Item& host, const std::vector<const Item*>& beside, double x, double y, double w)
{
    if (beside.empty())
        return item(host, x, y, w);
    const double own = natural(host);
    double need = own;
    for (const Item* b : beside)
        need += gap / 2 + natural(*b);
    // The sum may contain a -1 from a part without a width of its own, so it counts only together
    // with the test that all widths are above 0.
    const bool oneLine = own > 0 && need <= w &&
                         std::all_of(beside.begin(), beside.end(), [&](const Item* b) { return natural(*b) > 0; });
    // On the host's line when all of it fits; else under the host's
    // caption, as many to a line as fit.
    const double hostW = oneLine ? own : w;
    const double hostH = item(host, x, y, hostW);
    // Lines under the host start where the caption of a check box starts, past the box.
    const double indent = x + AnswerBox::width + boxGap;
    double cx = oneLine ? x + hostW + gap / 2 : indent;
    double cy = oneLine ? y : y + hostH + 2;
    double lineH = oneLine ? hostH : 0;
    for (size_t k = 0; k < beside.size(); ++k) {
        const double wants = natural(*beside[k]);
        // A part that does not fit opens a new line unless it is already first on its line; there
        // it is cut to the room instead, since a further line would be no wider. The 0.01 absorbs
        // rounding in the comparison.
        if (cx > indent + 0.01 && (wants <= 0 || wants > x + w - cx)) {
            cx = indent;
            cy += lineH + 2;
            lineH = 0;
        }
        const double rest = x + w - cx;
        const bool last = k + 1 == beside.size();
        // The last part on the host's line takes all the room left, as does a part without a width
        // of its own. With w = 200, a host of 60 and parts of 40 and 50, the need is 156; the
        // parts start at 63 and 106, and the second gets 94.
        const double bw = wants <= 0 || (oneLine && last) ? rest : std::min(wants, rest);
        lineH = std::max(lineH, item(*beside[k], cx, cy, bw));
        cx += bw + gap / 2;
    }
    return cy + lineH - y;
}

double Layouter::pack(const std::vector<const Item*>& all, double x, double y, double w)
{
    // Two neighbours that each need little width stand side by side when
    // that saves height; tables and lines of boxes keep the whole width.
    auto packable = [](const Item& i) {
        // A group with a line of parts beside one another keeps the width.
        const bool lines =
            std::any_of(i.children.begin(), i.children.end(), [](const Item& c) { return !c.beside.empty(); });
        // Kinds not named here, among them memos, grids and rows, are placed at full width.
        return (i.kind == Kind::Group || i.kind == Kind::Radio || i.kind == Kind::Panel || i.kind == Kind::Check) &&
               !i.overColumns && !lines;
    };
    // Items taken by a radio option have to be gone before the rest is ordered, or they would be
    // placed here as well as beside their option.
    const std::vector<const Item*> items = ordered(onPaper(all));
    const double half = (w - gap) / 2;
    double h = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& a = *items[k];
        // A heading panel is drawn by headings() and never by item(), which returns 0 for it.
        if (a.kind == Kind::Panel && a.overColumns) {
            // Over the first table after it, in that table's columns.
            for (size_t n = k + 1; n < items.size(); ++n) {
                const Item& next = *items[n];
                const Item* table = next.kind == Kind::Grid ? &next : nullptr;
                double tw = w;
                if (next.kind == Kind::Panel)
                    for (const Item& c : next.children)
                        if (c.kind == Kind::Grid) {
                            table = &c;
                            // A table inside a panel gets one of the panel's columns, so the
                            // headings are laid out for that width: at w = 500 and 2 columns it is
                            // 247. Without this they would not stand over the table's cells.
                            const int columns = std::max(1, std::min<int>(next.columns, next.children.size()));
                            tw = (w - (columns - 1) * gap) / columns;
                            break;
                        }
                if (table) {
                    const double hh = headings(a, table->grid, x, y + h, tw);
                    if (hh > 0)
                        h += hh + 2;
                    // The search ends at the first table, even when no heading was drawn. With no
                    // table after it, the panel prints nothing.
                    break;
                }
            }
            continue;
        }
        if (k + 1 < items.size() && packable(a) && packable(*items[k + 1])) {
            const Item& b = *items[k + 1];
            // Both ways are measured before anything is drawn, because what is placed on the band
            // stays there.
            const double side = std::max(measured(a, half), measured(b, half));
            const double stacked = measured(a, w) + measured(b, w) + 2;
            // Side by side must save more than a tenth. Heights of 40 and 50 compare 50 with 82.8
            // and are paired; 8 and 95 compare 95 with 94.5 and stay stacked.
            if (side < stacked * 0.9) {
                item(a, x, y + h, half);
                item(b, x + half + gap, y + h, half);
                h += side + 2;
                // The neighbour has been placed too, so it is skipped.
                ++k;
                continue;
            }
        }
        const double ih = item(a, x, y + h, w);
        // An item that printed nothing leaves no gap. The gap after the last item is taken off
        // again on return.
        if (ih > 0)
            h += ih + 2;
    }
    return h > 0 ? h - 2 : 0;
}

// Places the children of a group in columns, filled one after another from the top, and returns
// the height of the tallest column.
double Layouter::flow(const std::vector<const Item*>& items, int columns, double x, double y, double w)
{
    // Units of the flow: an item with the items that stand beside it, all
    // on the item's line. The columns hold the units, not the lines' parts.
    struct Unit {
        const Item* host;
        std::vector<const Item*> beside;
    };
    std::vector<Unit> units;
    const std::vector<const Item*> list = onPaper(items);
    for (const Item* i : list) {
        // An item whose host is in this list, and is not itself beside another, opens no unit; it
        // joins the host's unit below. One without such a host gets its own unit and is still
        // printed.
        if (!i->beside.empty()) {
            auto host = std::find_if(list.begin(), list.end(), [&](const Item* h) { return h->caption == i->beside; });
            if (host != list.end() && (*host)->beside.empty())
                continue;
        }
        units.push_back({i, {}});
    }
    for (const Item* i : list)
        if (!i->beside.empty())
            for (Unit& u : units)
                if (u.host != i && u.host->caption == i->beside) {
                    u.beside.push_back(i);
                    break;
                }
    if (units.empty())
        return 0;
    // More columns than units would only waste width; at least one is kept for the divisions
    // below.
    columns = std::max(1, std::min<int>(columns, static_cast<int>(units.size())));
    int places = 0;
    for (const Unit& u : units)
        places += std::max(1, u.host->span);
    const int per = (places + columns - 1) / columns;

    // Which column each unit falls in: ceil(places / columns) places each.
    std::vector<int> columnOf;
    {
        int column = 0;
        int used = 0;
        for (const Unit& u : units) {
            const int span = std::max(1, u.host->span);
            // An empty column accepts a unit even if its span is above the limit, and the last
            // column takes whatever remains. Spans 1, 1, 2, 1 in 2 columns make 5 places, 3 per
            // column; the third unit would bring the first column to 4, so the columns come out as
            // 0, 0, 1, 1.
            if (used > 0 && used + span > per && column + 1 < columns) {
                ++column;
                used = 0;
            }
            columnOf.push_back(column);
            used += span;
        }
        // Large spans can leave columns unused; only those really filled get a share of the width.
        columns = column + 1;
    }
    // Columns as wide as their lines need when every line has a width of
    // its own and they all fit, the room left shared out; else equal.
    std::vector<double> widths(static_cast<size_t>(columns), 0);
    bool sized = columns > 1;
    for (size_t k = 0; k < units.size() && sized; ++k) {
        double need = natural(*units[k].host);
        for (const Item* b : units[k].beside) {
            const double bn = natural(*b);
            // Once one part has no width of its own the need turns to -1 and stays there, which
            // gives up the sized columns.
            need = need > 0 && bn > 0 ? need + gap / 2 + bn : -1;
        }
        if (need <= 0)
            sized = false;
        else
            widths[static_cast<size_t>(columnOf[k])] = std::max(widths[static_cast<size_t>(columnOf[k])], need);
    }
    double total = (columns - 1) * gap;
    for (double cw : widths)
        total += cw;
    // Needs of 100 and 80 at w = 300 make 186 with the gap; the remaining 114 is halved, giving
    // columns of 157 and 137.
    if (!sized || total > w) {
        std::fill(widths.begin(), widths.end(), (w - (columns - 1) * gap) / columns);
    } else {
        const double extra = (w - total) / columns;
        for (double& cw : widths)
            cw += extra;
    }
    std::vector<double> lefts(static_cast<size_t>(columns), x);
    for (int c = 1; c < columns; ++c)
        lefts[static_cast<size_t>(c)] = lefts[static_cast<size_t>(c - 1)] + widths[static_cast<size_t>(c - 1)] + gap;

    // The boxes of neighbouring lines stand in one column.
    const double outerRowCaption = rowCaption_;
    rowCaption_ = 0;
    for (const Unit& u : units)
        if (u.host->kind == Kind::Row)
            rowCaption_ = std::max(rowCaption_, report::measure(font(), u.host->caption).width() + 6);

    double tallest = 0;
    double colY = 0;
    for (size_t k = 0; k < units.size(); ++k) {
        const size_t c = static_cast<size_t>(columnOf[k]);
        // Columns are filled in order, so a change of number means the previous one is finished
        // and the next starts at the top again.
        if (k > 0 && columnOf[k] != columnOf[k - 1]) {
            tallest = std::max(tallest, colY);
            colY = 0;
        }
        const double ih = chain(*units[k].host, units[k].beside, lefts[c], y + colY, widths[c]);
        if (ih > 0)
            colY += ih + 2;
    }
    tallest = std::max(tallest, colY);
    rowCaption_ = outerRowCaption;
    return tallest > 0 ? tallest - 2 : 0;
}

// Draws one item of whatever kind and returns its height. A result of 0 means nothing was printed,
// and pack and flow then add no gap.
double Layouter::item(const Item& it, double x, double y, double w)
{
    switch (it.kind) {
    case Kind::Group:
        return group(it, x, y, w, true);
    case Kind::Panel:
        // Headings over a table's columns: on paper the table heads its own.
        if (it.overColumns)
            return 0;
        return group(it, x, y, w, false);
    case Kind::Row:
        return row(it, x, y, w);
    case Kind::Radio:
        return radio(it, x, y, w);
    case Kind::Check:
        return check(it, x, y, w);
    case Kind::Edit:
    case Kind::Combo:
        return edit(it, x, y, w);
    case Kind::Memo:
        return memo(it, x, y, w);
    case Kind::Text:
        return text(it, x, y, w);
    case Kind::Button: // a push button has no place on paper
        return 0;
    case Kind::Grid:
        return grid(it.grid, x, y, w);
    }
    return 0;
}

// Shared by groups and panels; a panel has no frame and no margin, so its children get the full
// width.
double Layouter::group(const Item& it, double x, double y, double w, bool framed)
{
    const double p = framed ? pad : 0;
    double h = p;
    const double inner = w - 2 * p;
    if (!it.caption.empty())
        h += label(it.caption, x + p, y + h, inner, font(true)) + 2;
    std::vector<const Item*> children;
    std::vector<std::string> checks;
    for (const Item& c : it.children) {
        children.push_back(&c);
        if (c.kind == Kind::Check)
            checks.push_back(c.caption);
    }
    int columns = it.columns;
    // Only a group made up of check boxes alone is spread over more columns; one other child is
    // enough to keep the designed number.
    if (!checks.empty() && checks.size() == children.size())
        columns = fittingColumns(checks, font(), inner, columns);
    h += flow(children, columns, x + p, y + h, inner);
    h += p;
    if (framed)
        band_.addFrame(QRectF(x, y, w, h), 0.5);
    return h;
}

// Draws the caption with the stored value in a small box, then the options below in columns,
// filled downwards. Items beside an option come from besideOption_.
double Layouter::radio(const Item& it, double x, double y, double w)
{
    const catalogue::Binding& b = it.binding;
    const double valueW = boxWidthFor(3);
    double h = 0;
    // The caption, then the answer as stored, after it.
    const std::string caption = it.caption.empty() ? std::string() : it.caption + ":";
    // The caption is held back so that the value box still ends within w; a longer one wraps.
    const double captionW = std::min(w - valueW - 4, report::measure(font(true), caption).width() + 4);
    const double lh = label(caption, x, y, captionW, font(true));
    const double vh = valueHeight(b, valueW - 4, line()) + 1;
    const double vx = caption.empty() ? x : x + captionW + 2;
    band_.addFrame(QRectF(vx, y, valueW, vh), 0.5);
    // This reference is used again at the end, after boxes and labels have been added, so the band
    // must not move its elements when it grows. The same goes for the box addresses collected
    // below.
    report::DataText& value =
        band_.addDataText(QRectF(vx + 2, y + 0.5, valueW - 4, vh - 1), data_(b.table), b.field, font());
    value.wrap = false;
    value.shrinkToFit = true;
    value.align = Align::Center;
    h = std::max(lh, vh) + 2;

    // The options in their columns, each with its box.
    std::vector<std::string> captions;
    for (const auto& c : it.choices)
        captions.push_back(c.caption);
    const int columns = fittingColumns(captions, font(), w, it.columns);
    // Rounded up, so the last column may be shorter: 7 options in 3 columns stand as 3, 3 and 1.
    const int per = (static_cast<int>(it.choices.size()) + columns - 1) / columns;
    const double cw = (w - (columns - 1) * gap) / columns;
    std::vector<std::pair<std::string, AnswerBox*>> boxes;
    double tallest = 0;
    for (int c = 0; c < columns; ++c) {
        double cy = 0;
        for (int k = c * per; k < std::min<int>((c + 1) * per, static_cast<int>(it.choices.size())); ++k) {
            const catalogue::Choice& choice = it.choices[static_cast<size_t>(k)];
            const double cx = x + c * (cw + gap);
            // Options share one field, so the value is added to the box's name to tell them apart.
            AnswerBox& box = band_.addBox(QPointF(cx, y + h + cy + 1), b.field + "=" + choice.value);
            boxes.emplace_back(choice.value, &box);
            const double textX = cx + AnswerBox::width + boxGap;
            double textW = cw - AnswerBox::width - boxGap;
            const auto beside = besideOption_.find(choice.caption);
            // The caption gives up at least two fifths of its room to what follows it. With 100
            // available, a caption needing 82 gets 60 and wraps, while one needing 32 gets 32.
            if (beside != besideOption_.end())
                textW = std::min(textW * 0.6, report::measure(font(), choice.caption).width() + 2);
            double ch = label(choice.caption, textX, y + h + cy, textW, font());
            if (beside != besideOption_.end()) {
                // What the option asks to specify stands on its line.
                double ax = textX + textW + 2;
                for (const Item* a : beside->second) {
                    const double aw = cx + cw - ax;
                    if (aw <= 0)
                        break;
                    ch = std::max(ch, item(*a, ax, y + h + cy, aw));
                    ax += aw;
                }
            }
            // A one-line caption may be lower than its box, so the box sets the least height of an
            // option.
            cy += std::max(ch, AnswerBox::height + 2) + 1;
        }
        tallest = std::max(tallest, cy);
    }
    // Done after the loop because the handler needs the complete list of values and boxes, which
    // is moved into it. Fields of another kind simply print the stored value.
    if (handlerKind(report_, b.field) == HandlerKind::Option)
        value.beforePrint = optionHandler(std::move(boxes));
    return h + tallest;
}

double Layouter::check(const Item& it, double x, double y, double w)
{
    const catalogue::Binding& b = it.binding;
    AnswerBox& box = band_.addBox(QPointF(x, y + 1), b.field);
    const double textX = x + AnswerBox::width + boxGap;
    const bool handled = handlerKind(report_, b.field) == HandlerKind::CheckBox;
    // Without a handler the stored value is printed at the right edge, so the caption gives up the
    // width of a one-character box; with one it keeps that room.
    const double valueW = handled ? 0 : boxWidthFor(1);
    const double lh = label(it.caption, textX, y, w - (textX - x) - valueW, font());
    if (handled) {
        // The text is emptied before it prints: it sits on its box.
        band_.addDataText(box.rect(), data_(b.table), b.field, font(), checkBoxHandler(&box));
    } else {
        band_.addDataText(QRectF(x + w - valueW, y, valueW, line()), data_(b.table), b.field, font());
    }
    return std::max(lh, AnswerBox::height + 2);
}

// Draws the caption and, to its right, the answer box; a long answer can make the item higher than
// one line.
double Layouter::edit(const Item& it, double x, double y, double w)
{
    double cx = x;
    double h = 0;
    if (!it.caption.empty()) {
        // At most half the width goes to the caption, so a long one wraps and the box keeps its
        // place.
        const double cw = std::min(w * 0.5, report::measure(font(), it.caption).width() + 4);
        h = label(it.caption, x, y, cw, font());
        cx += cw + 2;
    }
    int chars = it.width;
    if (it.kind == Kind::Combo)
        for (const std::string& e : it.entries)
            chars = std::max<int>(chars, static_cast<int>(e.size()) + 1);
    // The box never passes the right edge of the item, whatever length the field or its entries
    // ask for.
    const double bw = std::min(boxWidthFor(chars), x + w - cx);
    return std::max(h, answer(it.binding, QRectF(cx, y, bw, line() + 2), Align::Left));
}

// Draws a number, a caption and the boxes of the children in one line, going on below when the
// width runs out.
double Layouter::row(const Item& it, double x, double y, double w)
{
    // The first child that has a number gives the number of the whole row.
    std::string number;
    for (const Item& c : it.children)
        if (!c.binding.number.empty()) {
            number = c.binding.number;
            break;
        }
    // Room for three digits is kept even without a number, so the captions of neighbouring rows
    // start at the same x.
    const double numberW = report::measure(font(true), "000").width() + 4;
    const double own = report::measure(font(), it.caption).width() + 6;
    // The widest caption of the neighbouring rows counts, within 60 and 40% of w. At w = 400 a
    // width of 120 stays and 200 becomes 160. The inner max keeps the upper bound from falling
    // below 60, which std::clamp requires.
    const double captionW = std::clamp(std::max(own, rowCaption_), 60.0, std::max(60.0, w * 0.4));
    label(number, x, y, numberW, font(true));
    const double lh = label(it.caption, x + numberW, y, captionW, font());
    double cx = x + numberW + captionW;
    double cy = y;
    double h = std::max(lh, line() + 2);
    double lineH = line() + 2; // the tallest box of the current line of boxes
    for (const Item& c : it.children) {
        const double bw = std::min(boxWidthFor(c.width), w - numberW - captionW);
        // No box is wider than the room right of the caption, so the first one stays on the first
        // line; the 0.01 keeps rounding from moving a box that fits exactly.
        if (cx + bw > x + w + 0.01) { // the boxes continue on the next line
            cx = x + numberW + captionW;
            cy += lineH + 2;
            lineH = line() + 2;
        }
        lineH = std::max(lineH, answer(c.binding, QRectF(cx, cy, bw, line() + 2), Align::Left));
        // Covers all lines so far: the offset of the current one plus its tallest box, or the
        // caption if that is higher.
        h = std::max(h, cy - y + lineH);
        cx += bw + 4;
    }
    return h;
}

double Layouter::text(const Item& it, double x, double y, double w)
{
    switch (it.role) {
    case catalogue::TextRole::Heading:
    case catalogue::TextRole::Title:
        return label(it.caption, x, y, w, font(true));
    case catalogue::TextRole::Note:
        // This font is not made by font(), so it is label() that lifts it to the smallest allowed
        // size.
        return label(it.caption, x, y, w, report::Font{"Arial", size_ - 1, false, true});
    case catalogue::TextRole::Legend:
    case catalogue::TextRole::Plain:
        break;
    }
    return label(it.caption, x, y, w, font());
}

double Layouter::memo(const Item& it, double x, double y, double w)
{
    // Takes the page down to bottom_, less the margins of what surrounds it, but at least four
    // lines. With bottom_ at 700 and y at 400 the box is 290 high.
    const double h = std::max(4 * line(), bottom_ - y - 2 * pad - 4);
    band_.addFrame(QRectF(x, y, w, h), 0.5);
    report::RichText& t = band_.addRichText(QRectF(x + 2, y + 2, w - 4, h - 4), data_(it.binding.table),
                                            it.binding.field, report::Font{"Arial", size_ + 1});
    // A long observation goes on over further pages rather than being cut.
    t.continues = true;
    return h;
}

// Draws a table in the order title, heading rows, body rows, and returns the total height. Columns
// of one group must stand next to each other, because the group's caption is drawn as one cell
// across them.
double Layouter::grid(const catalogue::Grid& g, double x, double y, double w)
{
    double h = 0;
    const std::string title = g.number.empty() ? g.title : g.number + " " + g.title;
    if (!g.title.empty() || !g.number.empty())
        h += label(title, x, y, w, font(true)) + 2;

    const int n = static_cast<int>(g.columns.size());
    if (n == 0)
        return h;
    // The same test as in gridGeometry(), which gives the label column a width only when it holds.
    bool labels = !g.rowHeading.empty();
    for (const auto& r : g.rows)
        labels = labels || !r.label.empty();
    const GridGeometry geometry = gridGeometry(g, font(), font(true), w);
    const double lw = geometry.labelWidth;
    const double cw = geometry.cellWidth;

    // Heading rows: group captions over their columns, column headings under them.
    const double top = y + h;
    const bool grouped = std::any_of(g.columns.begin(), g.columns.end(), [](const auto& c) { return c.group >= 0; });
    auto groupCaption = [&](int gi) {
        const auto& grp = g.groups[static_cast<size_t>(gi)];
        return grp.number.empty() ? grp.caption : grp.number + " - " + grp.caption;
    };
    auto columnsOf = [&](int gi) {
        return static_cast<int>(
            std::count_if(g.columns.begin(), g.columns.end(), [gi](const auto& c) { return c.group == gi; }));
    };
    const report::Font hf = font(true, -1);
    // Repeats the shrinking that label() does, at the width headCell leaves it, so the height
    // found here matches the type drawn later. The 3 is the space above and below; empty text
    // needs no height.
    auto heightOf = [&](const std::string& text, double width) {
        report::Font f = hf;
        while (f.pixelSize > report::minimumPixelSize && longestWord(f, text) > width - 4)
            f.pixelSize = std::max(report::minimumPixelSize, f.pixelSize - 0.5);
        return text.empty() ? 0.0 : std::ceil(report::measure(f, text, width - 4).height()) + 3;
    };
    double gh = 0;
    double ch = 0;
    for (int i = 0; i < n; ++i) {
        const auto& c = g.columns[static_cast<size_t>(i)];
        // A group with a single column that has no heading of its own needs no second row; its
        // caption takes the full height of the heading.
        const bool lone = c.group >= 0 && c.heading.empty() && columnsOf(c.group) == 1;
        if (c.group >= 0 && !lone)
            gh = std::max(gh, heightOf(groupCaption(c.group), cw * columnsOf(c.group)));
        if (c.group < 0 || lone)
            continue;
        ch = std::max(ch, heightOf(c.heading, cw));
    }
    double whole = 0; // headings that span both rows
    for (int i = 0; i < n; ++i) {
        const auto& c = g.columns[static_cast<size_t>(i)];
        const bool lone = c.group >= 0 && c.heading.empty() && columnsOf(c.group) == 1;
        if (c.group < 0)
            whole = std::max(whole, heightOf(c.heading, cw));
        else if (lone)
            whole = std::max(whole, heightOf(groupCaption(c.group), cw));
    }
    if (!grouped)
        gh = 0;
    double headH = std::max(gh + ch, whole);
    if (labels)
        headH = std::max(headH, heightOf(g.rowHeading, lw));
    if (headH > 0 && ch == 0 && gh > 0)
        ch = headH - gh;
    // The lower row takes the surplus when another heading is taller than both rows together: with
    // 12 and 14 against 40 it grows to 28, and the cells end on one line.
    if (headH > 0 && gh + ch < headH)
        ch = headH - gh;
    auto headCell = [&](const std::string& text, QRectF r) {
        band_.addFrame(r, 0.5);
        label(text, r.x() + 2, r.y() + 1.5, r.width() - 4, hf, Align::Center);
    };
    if (headH > 0) {
        if (labels)
            headCell(g.rowHeading, QRectF(x, top, lw, headH));
        int i = 0;
        while (i < n) {
            const auto& c = g.columns[static_cast<size_t>(i)];
            const double cx = x + lw + i * cw;
            if (c.group < 0) {
                headCell(c.heading, QRectF(cx, top, cw, headH));
                ++i;
                continue;
            }
            const int span = columnsOf(c.group);
            if (c.heading.empty() && span == 1) {
                headCell(groupCaption(c.group), QRectF(cx, top, cw, headH));
                ++i;
                continue;
            }
            headCell(groupCaption(c.group), QRectF(cx, top, cw * span, gh));
            // The inner loop moves i past the whole group, so the outer loop goes on with the
            // first column after it.
            for (int k = 0; k < span && i < n; ++k, ++i)
                headCell(g.columns[static_cast<size_t>(i)].heading, QRectF(x + lw + i * cw, top + gh, cw, ch));
        }
    }
    h += headH;

    // Body rows.
    for (const auto& r : g.rows) {
        const double ry = y + h;
        if (r.cells.empty()) { // a sub-heading of the rows below
            const double sh = heightOf(r.label, w) + 1;
            band_.addFrame(QRectF(x, ry, w, sh), 0.5);
            label(r.label, x + 2, ry + 1.5, w - 4, font(true, -1));
            h += sh;
            continue;
        }
        std::string text = r.number.empty() ? r.label : r.number + " " + r.label;
        if (!r.subLabel.empty())
            text += "\n" + r.subLabel;
        // The row's height is collected from the answers and the label before the cells are
        // framed, so all cells of the row get the same height.
        double rh = line() + 3;
        // Item numbers stand at the left of the cells where the cells have
        // room for them beside the widest answer, as on the form.
        const report::Font nf = font(false, -1);
        double numberW = 0;
        for (const catalogue::Cell& cell : r.cells)
            numberW = std::max(numberW, report::measure(nf, cell.binding.number).width() + 3);
        // Decided for the row as a whole: one cell without room, or of unknown width, drops the
        // numbers from all. With cells 60 wide, a number taking 18 and a box of 24, 46 is needed
        // and the numbers are shown.
        const bool numbered = !g.checkCells && numberW > 3 &&
                              std::all_of(r.cells.begin(), r.cells.end(), [&](const catalogue::Cell& cell) {
                                  return cell.width > 0 && numberW + boxWidthFor(cell.width) + 4 <= cw;
                              });
        if (!g.checkCells)
            for (size_t k = 0; k < r.cells.size() && static_cast<int>(k) < n; ++k)
                rh = std::max(rh, valueHeight(r.cells[k].binding, cw - 4 - (numbered ? numberW : 0), line()) + 2.5);
        if (labels) {
            const double lh = label(text, x + 2, ry + 1.5, lw - 4, font());
            rh = std::max(rh, lh + 3);
            band_.addFrame(QRectF(x, ry, lw, rh), 0.5);
        }
        for (size_t k = 0; k < r.cells.size() && static_cast<int>(k) < n; ++k) {
            const catalogue::Cell& cell = r.cells[k];
            const QRectF cr(x + lw + k * cw, ry, cw, rh);
            band_.addFrame(cr, 0.5);
            if (g.checkCells) {
                const std::string number = catalogue::itemNumber(cell.binding.field);
                const double nw = report::measure(font(), number).width() + 2;
                // Box, gap and number are centred as one piece: if they take 30 together, the box
                // starts 15 left of the middle.
                const double bx = cr.center().x() - (AnswerBox::width + boxGap + nw) / 2;
                AnswerBox& box = band_.addBox(QPointF(bx, ry + (rh - AnswerBox::height) / 2), cell.binding.field);
                label(number, bx + AnswerBox::width + boxGap, ry + 1.5, nw + 2, font());
                // As in check(): a handled value sits on its box, another is printed at the right
                // edge of the cell.
                if (handlerKind(report_, cell.binding.field) == HandlerKind::CheckBox)
                    band_.addDataText(box.rect(), data_(cell.binding.table), cell.binding.field, font(),
                                      checkBoxHandler(&box));
                else
                    band_.addDataText(QRectF(cr.right() - 14, ry + 1.5, 12, line()), data_(cell.binding.table),
                                      cell.binding.field, font());
                continue;
            }
            QRectF valueRect = cr.adjusted(2, 1.5, -2, -1);
            if (numbered) {
                label(cell.binding.number, cr.x() + 2, ry + 1.5, numberW, nf);
                // The answer starts after the number, and its height was worked out above for this
                // narrower width.
                valueRect.setLeft(cr.x() + 2 + numberW);
            }
            report::DataText& t = band_.addDataText(valueRect, data_(cell.binding.table), cell.binding.field, font());
            t.align = Align::Center;
            t.wrap = false;
            t.shrinkToFit = true;
        }
        h += rh;
    }
    return h;
}

// Divides the width between the label column and equal cells. Both grid() and headings() use it,
// which is what keeps separate headings over the right columns.
GridGeometry gridGeometry(const catalogue::Grid& g, const report::Font& plain, const report::Font& bold, double w)
{
    // Counted as at least one, since the width is divided by it.
    const int n = std::max<int>(1, static_cast<int>(g.columns.size()));
    bool labels = !g.rowHeading.empty();
    double longest = report::measure(bold, g.rowHeading).width();
    for (const auto& r : g.rows) {
        labels = labels || !r.label.empty();
        const std::string text = r.number.empty() ? r.label : r.number + " " + r.label;
        longest = std::max(longest, report::measure(plain, text).width());
    }
    const double cellMin = g.checkCells ? 50 : 36;
    double lw = labels ? std::clamp(longest + 8, w * 0.22, w * 0.5) : 0;
    // The least width of the cells comes before the labels. At w = 500 with 10 columns of 36,
    // labels wanting 158 get 140, and each cell is 36 wide. If the cells need more than w, the
    // label column shrinks to 0.
    lw = std::min(lw, std::max(0.0, w - n * cellMin));
    return {lw, (w - lw) / n};
}

// Draws the texts of a panel over the columns of a table below it and returns the height of the
// line, or 0 if there is no text to place.
double Layouter::headings(const Item& it, const catalogue::Grid& table, double x, double y, double w)
{
    const GridGeometry geometry = gridGeometry(table, font(), font(true), w);
    // Only x and width of these rectangles are used. The first one is the label column when the
    // table has it, so the first text then stands over the labels.
    std::vector<QRectF> places;
    if (geometry.labelWidth > 0)
        places.emplace_back(x, y, geometry.labelWidth, 0);
    for (size_t k = 0; k < table.columns.size(); ++k)
        places.emplace_back(x + geometry.labelWidth + k * geometry.cellWidth, y, geometry.cellWidth, 0);
    std::vector<const Item*> texts;
    for (const Item& c : it.children)
        if (c.kind == Kind::Text && !c.caption.empty() && texts.size() < places.size())
            texts.push_back(&c);
    // One size for the whole line: the largest at which every heading fits.
    report::Font f = font(true);
    // Left to itself, label() would shrink each heading separately and the line would show mixed
    // sizes. The 4 is the inset that the drawing below uses.
    auto fits = [&] {
        for (size_t k = 0; k < texts.size(); ++k)
            if (longestWord(f, texts[k]->caption) > places[k].width() - 4)
                return false;
        return true;
    };
    while (f.pixelSize > report::minimumPixelSize && !fits())
        f.pixelSize = std::max(report::minimumPixelSize, f.pixelSize - 0.5);
    double h = 0;
    for (size_t k = 0; k < texts.size(); ++k)
        h = std::max(h, label(texts[k]->caption, places[k].x() + 2, y, places[k].width() - 4, f, Align::Center));
    return h;
}

} // namespace orv::print
