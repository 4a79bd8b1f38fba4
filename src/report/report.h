// The report layer: small banded reports painted with Qt (QtGui and
// PrintSupport, no Widgets), for the printed questionnaire, the error report
// and the delivery receipt.
//
// A Report holds a page layout, a title band (printed once, at the top of
// the first page), a detail band (printed once per record of its data set,
// page after page as the lines need) and an optional page footer band
// (printed at the bottom of every page). A band is a height and a list of
// elements placed in it: labels, data-aware texts, answer boxes, frames,
// rules, pictures and rich-text areas.
//
// Units: every length is a report pixel, 1/96 inch, measured from the
// top-left corner of the band (or, for the page, of the area inside the
// margins). Font sizes are pixel heights in the same unit. The layouts name
// the families "Arial" and "MS Serif"; they are mapped to Liberation Sans
// and Liberation Serif, which every Linux desktop has, so that the printed
// pages keep their metrics.
//
// Data-aware texts read a field of the current record of a DataSet. Just
// before a text prints, its before-print handler may change the text and
// mark answer boxes of the same report. All texts of a band are resolved
// before anything of the band is painted, so a handler may mark a box that
// stands anywhere in the band.
//
// Rendering produces, besides the painted pages, a Document: the page model
// that tests and callers inspect (which texts stand where with their
// measured extent, which boxes are marked), and the problems met on the way
// (a picture that could not be read: the print completes, the boxes stay
// framed and empty, and the problem is reported once).
//
// Ownership: a Report owns its elements; data sets are borrowed and must
// outlive the rendering. A Report is built fresh for each print, so every
// print starts with all boxes empty.
#pragma once

#include "paradox/status.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPrinter;
class QPagedPaintDevice;

namespace orv::paradox {
class Table;
}

namespace orv::report {

// ---------------------------------------------------------------- data sets

// The records a report or a data-aware text reads.
class DataSet {
public:
    virtual ~DataSet() = default;
    virtual int recordCount() const = 0;
    // The displayed text of a field of a record; "" for a blank field or an
    // unknown one. Numbers show the decimal comma, as the clerk typed them.
    virtual std::string value(int record, std::string_view field) const = 0;
};

// A table of the data module: its one current record while the table is
// open and holds one; no record when it is closed or empty.
class TableDataSet : public DataSet {
public:
    explicit TableDataSet(const paradox::Table* table) : table_(table) {}
    int recordCount() const override;
    std::string value(int record, std::string_view field) const override;

private:
    const paradox::Table* table_;
};

// A list of texts in one field (the printable copy of the error list).
class ListDataSet : public DataSet {
public:
    ListDataSet(std::string field, std::vector<std::string> rows) : field_(std::move(field)), rows_(std::move(rows)) {}
    int recordCount() const override { return static_cast<int>(rows_.size()); }
    std::string value(int record, std::string_view field) const override;

private:
    std::string field_;
    std::vector<std::string> rows_;
};

// -------------------------------------------------------------------- fonts

struct Font {
    std::string family = "Arial"; // as the layout names it; mapped when painted
    double pixelSize = 11;
    bool bold = false;
    bool italic = false;
};

// "Arial" -> "Liberation Sans", "MS Serif" -> "Liberation Serif"; any other
// name is kept.
QString mappedFamily(std::string_view family);
QFont qtFont(const Font& font);

// The rectangle a text needs when laid out in `width` with word wrap
// (its height grows with the lines); width 0: one unwrapped line.
QSizeF measure(const Font& font, const std::string& text, double width = 0);
// The same wrapped in `width` between words, or anywhere in a word longer
// than a line, as a fitted answer prints.
QSizeF measureWrapped(const Font& font, const std::string& text, double width);

// The smallest type printed: 8 report pixels, 6 points. Below it a text
// reads as a smudge, so it wraps instead of shrinking further.
inline constexpr double minimumPixelSize = 8;

// How a one-line answer is fitted into `width`: in its own font when it
// fits; else in a smaller one, never below minimumPixelSize; and when even
// that is too wide, at minimumPixelSize wrapped onto further lines (between
// words where it can, anywhere in a word longer than a line).
struct Fitted {
    Font font;
    bool wrapped = false;
    QSizeF size; // what the text needs: one line, or all its wrapped lines
};
Fitted fitAnswer(const Font& font, const std::string& text, double width);

// ----------------------------------------------------------------- elements

enum class Align { Left, Center, Right };

class AnswerBox;

// What a before-print handler may touch: the text about to print, and the
// boxes of the report (to mark them).
using BeforePrint = std::function<void(std::string& text)>;

struct Label {
    QRectF rect;
    std::string text;
    Font font;
    Align align = Align::Left;
    bool wrap = true; // word wrap inside rect
};

struct DataText {
    QRectF rect;
    const DataSet* dataSet = nullptr; // nullptr: prints blank
    std::string field;
    Font font;
    Align align = Align::Left;
    bool wrap = true;
    BeforePrint beforePrint; // optional
    std::string name;        // the control's name for the page model; defaults to the field
    // An unwrapped text wider than its area prints as fitAnswer fits it:
    // smaller, down to minimumPixelSize, then wrapped in its area (which
    // the layout makes tall enough for the value it prints).
    bool shrinkToFit = false;
};

// An answer box: an empty picture area framed in black on all four sides.
// Marking it puts the check-mark picture into it, drawn unscaled from its
// top-left corner (clipped to the box); without a picture file the mark is
// drawn as a tick, so a marked answer never prints as an empty box.
class AnswerBox {
public:
    static constexpr double width = 14;
    static constexpr double height = 13;

    AnswerBox(QPointF topLeft, std::string name) : topLeft_(topLeft), name_(std::move(name)) {}
    void mark() { marked_ = true; }
    bool marked() const { return marked_; }
    const std::string& name() const { return name_; }
    QRectF rect() const { return QRectF(topLeft_, QSizeF(width, height)); }

private:
    QPointF topLeft_;
    std::string name_;
    bool marked_ = false;
};

struct Frame {
    QRectF rect;
    double penWidth = 1;
};

struct Rule {
    QLineF line;
    double penWidth = 1;
};

struct Picture {
    QRectF rect;      // the picture is scaled to fit, keeping its aspect
    std::string path; // read when painted; unreadable: left empty, reported
};

// A memo printed as plain text wrapped in its area. Unless it continues,
// it is clipped at the area's bottom. A continuing one that is longer than
// its area goes on, line after whole line, on further pages of the same
// report: each with the title band, the continuation caption under it and
// the rest of the text in a frame down to the footer.
struct RichText {
    QRectF rect;
    const DataSet* dataSet = nullptr;
    std::string field;
    Font font;
    bool continues = false;
    std::string continuation = "(continuação)";
};

// Page numbers ("Página N"), for a footer band.
struct PageNumber {
    QRectF rect;
    Font font;
    Align align = Align::Right;
    std::string prefix = "Página ";
};

class Band {
public:
    double height = 0;

    Label& addLabel(QRectF rect, std::string text, Font font = {}, Align align = Align::Left);
    DataText& addDataText(QRectF rect, const DataSet* dataSet, std::string field, Font font = {},
                          BeforePrint beforePrint = {});
    AnswerBox& addBox(QPointF topLeft, std::string name);
    void addFrame(QRectF rect, double penWidth = 1);
    void addRule(QLineF line, double penWidth = 1);
    void addPicture(QRectF rect, std::string path);
    RichText& addRichText(QRectF rect, const DataSet* dataSet, std::string field, Font font = {});
    void addPageNumber(QRectF rect, Font font = {}, Align align = Align::Right);

    // Elements are kept in stable storage: references returned above stay
    // valid while the band lives.
    const std::vector<std::unique_ptr<Label>>& labels() const { return labels_; }
    const std::vector<std::unique_ptr<DataText>>& dataTexts() const { return dataTexts_; }
    const std::vector<std::unique_ptr<AnswerBox>>& boxes() const { return boxes_; }
    const std::vector<Frame>& frames() const { return frames_; }
    const std::vector<Rule>& rules() const { return rules_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    const std::vector<std::unique_ptr<RichText>>& richTexts() const { return richTexts_; }
    const std::vector<PageNumber>& pageNumbers() const { return pageNumbers_; }
    // Finds a box by name; nullptr when absent.
    AnswerBox* box(std::string_view name) const;

private:
    std::vector<std::unique_ptr<Label>> labels_;
    std::vector<std::unique_ptr<DataText>> dataTexts_;
    std::vector<std::unique_ptr<AnswerBox>> boxes_;
    std::vector<Frame> frames_;
    std::vector<Rule> rules_;
    std::vector<Picture> pictures_;
    std::vector<std::unique_ptr<RichText>> richTexts_;
    std::vector<PageNumber> pageNumbers_;
};

// ------------------------------------------------------------------- report

class Report {
public:
    explicit Report(std::string name);

    const std::string& name() const { return name_; }

    // A4 portrait with 10 mm margins unless set otherwise.
    void setPageLayout(const QPageLayout& layout) { layout_ = layout; }
    const QPageLayout& pageLayout() const { return layout_; }
    // The area inside the margins, in report pixels.
    QSizeF printableSize() const;

    Band& title() { return title_; }
    Band& detail() { return detail_; }
    Band& footer() { return footer_; }
    const Band& title() const { return title_; }
    const Band& detail() const { return detail_; }
    const Band& footer() const { return footer_; }

    // The detail band prints once per record of this data set; without one,
    // or when it has no record, once with blank values unless
    // setDetailWhenEmpty(false) (then only the title band prints).
    void setDataSet(const DataSet* dataSet) { dataSet_ = dataSet; }
    const DataSet* dataSet() const { return dataSet_; }
    void setDetailWhenEmpty(bool print) { detailWhenEmpty_ = print; }
    bool detailWhenEmpty() const { return detailWhenEmpty_; }

    // The check-mark picture that a marked box shows. A path where no file
    // is gives the drawn tick; a file that cannot be read as a picture is
    // reported once, and the tick stands in for it.
    void setCheckPicture(std::string path) { checkPicture_ = std::move(path); }
    const std::string& checkPicture() const { return checkPicture_; }

private:
    std::string name_;
    QPageLayout layout_;
    Band title_;
    Band detail_;
    Band footer_;
    const DataSet* dataSet_ = nullptr;
    bool detailWhenEmpty_ = true;
    std::string checkPicture_;
};

// A4 portrait or landscape with equal margins in millimetres.
QPageLayout a4Layout(QPageLayout::Orientation orientation, double marginMm = 10);

// -------------------------------------------------------------- page model

struct PageText {
    std::string report;
    std::string name;     // the field (or control name) of a data-aware text; "" for a label
    std::string text;     // as printed, after the before-print handler
    QRectF rect;          // the area given to the text, on the page
    QSizeF needed;        // what the text needs at that width (taller or wider than rect: cut)
    double pixelSize = 0; // the type it printed in (0: nothing printed)
};

struct PageBox {
    std::string report;
    std::string name;
    QRectF rect;
    bool marked = false;
};

struct Page {
    std::string report;
    QPageLayout layout;
    QRectF area; // the area inside the margins, in report pixels from the page's corner
    std::vector<PageText> texts;
    std::vector<PageBox> boxes;
    std::vector<QRectF> frames;
    std::vector<QRectF> pictures;

    // The first text printed for a field or with the given label text; nullptr when absent.
    const PageText* textNamed(std::string_view name) const;
    const PageText* labelWith(std::string_view text) const;
    const PageBox* boxNamed(std::string_view name) const;
};

struct Document {
    std::vector<Page> pages;
    std::vector<std::string> problems; // each problem once, in Portuguese for the user
};

// Lays the reports out page by page (running the before-print handlers) and
// paints them on `painter` when given (it must be active on a paged device
// whose layout the caller set for the first report). Reports follow each
// other on new pages, each with its own page layout.
Document render(const std::vector<Report*>& reports, QPainter* painter = nullptr, QPagedPaintDevice* device = nullptr);

// The page model only, nothing painted.
inline Document layOut(const std::vector<Report*>& reports) { return render(reports); }

// Prints on a printer already set up (one copy, the printer's own choice of
// paper is overridden by each report's layout). false: the printer could not
// start (no usable printer); nothing is printed then.
bool print(const std::vector<Report*>& reports, QPrinter& printer, Document* model = nullptr);

// Writes the reports as one PDF. It is rendered in memory, then written
// with the engine's output write (paradox::files::writeOutput): a file
// appears complete or not at all, a device or FIFO is written in place. A
// failure's message is in Portuguese and names the path.
paradox::Status printToPdf(const std::vector<Report*>& reports, const std::string& path, Document* model = nullptr);

} // namespace orv::report
