/*
 * Turns field values into display text, fonts into measured sizes, and caption, field and box
 * arguments into elements owned by a band. Each measurement goes through qtFont, so the family
 * mapping, rounding and kerning chosen there decide the sizes fitAnswer works with. The
 * single-line and word-wrapped sizes share one cache per thread; the anywhere-wrapped ones are
 * laid out anew on each call. The lookups over bands and pages are linear and give the first match
 * or nullptr.
 */
#include "report/report.h"

#include "paradox/names.h"
#include "paradox/table.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <unordered_map>

namespace orv::report {

// ---------------------------------------------------------------- data sets

int TableDataSet::recordCount() const
{
    if (!table_ || !table_->isOpen())
        return 0;
    return table_->isEmpty() ? 0 : 1;
}

std::string TableDataSet::value(int record, std::string_view field) const
{
    // recordCount() is 0 for a null, closed or empty table, so this test also guards the
    // dereferences of table_ below.
    if (record != 0 || recordCount() == 0)
        return {};
    std::string text = table_->asString(field);
    const int at = table_->fieldIndex(field);
    // A Number field holding 12.5 becomes 12,5, while a field of another type keeps its points.
    // The sign test must come before the cast, which would turn a negative index into a huge
    // subscript.
    if (at >= 0 && table_->fields()[static_cast<size_t>(at)].type == paradox::FieldType::Number)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string ListDataSet::value(int record, std::string_view field) const
{
    if (record < 0 || record >= recordCount())
        return {};
    // Field names match without regard to case, as the tables' do.
    if (!paradox::sameName(field, field_))
        return {};
    return rows_[static_cast<size_t>(record)];
}

// -------------------------------------------------------------------- fonts

QString mappedFamily(std::string_view family)
{
    // The match is exact and case-sensitive: "arial" passes through unmapped.
    if (family == "Arial")
        return QStringLiteral("Liberation Sans");
    if (family == "MS Serif")
        return QStringLiteral("Liberation Serif");
    return QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
}

QFont qtFont(const Font& font)
{
    QFont f(mappedFamily(font.family));
    // Qt takes whole pixels, so the size is rounded to the nearest: 8.4 gives 8, 9.5 gives 10. The
    // floor of 1 is there because Qt refuses a pixel size of zero or less.
    f.setPixelSize(std::max(1, static_cast<int>(font.pixelSize + 0.5)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // The same glyph advances on screen, on paper and in a PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QSizeF measure(const Font& font, const std::string& text, double width)
{
    // A layout measures the same captions many times over (each base size
    // tried, each arrangement weighed): remember what was measured. The
    // cache belongs to the thread, as the fonts do.
    std::string key = font.family;
    // The key must hold every input that changes the result, or a size measured for another font
    // or width would come back. The zero bytes keep the family from running into the size and the
    // width from running into the text.
    key += '\0';
    key += std::to_string(font.pixelSize);
    key += font.bold ? 'b' : '-';
    key += font.italic ? 'i' : '-';
    key += std::to_string(width);
    key += '\0';
    key += text;
    thread_local std::unordered_map<std::string, QSizeF> known;
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    // The whole cache is dropped once it has passed 50000 entries. Callers hold copies of the
    // sizes, so nothing of theirs dangles.
    if (known.size() > 50000)
        known.clear();
    const QFontMetricsF fm(qtFont(font));
    const QString t = QString::fromStdString(text);
    // The height of 1e6 leaves the wrapped text room to grow downwards. Wrapping here breaks
    // between words, so a single long word can still come out wider than width.
    const QSizeF size = width <= 0 ? QSizeF(fm.horizontalAdvance(t), fm.height())
                                   : fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, t).size();
    known.emplace(std::move(key), size);
    return size;
}

QSizeF measureWrapped(const Font& font, const std::string& text, double width)
{
    QTextLayout layout(QString::fromStdString(text), qtFont(font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line receives its text when its width is set, so this must precede reading its height
        // and creating the next line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}

// An 11 pixel font is tried at 10.5, 10 and so on down to 8, stopping at the first size that fits.
// A font already at 8 or below is not shrunk: if too wide, it wraps at its own size. Empty text
// keeps its font and one line's height.
Fitted fitAnswer(const Font& font, const std::string& text, double width)
{
    Fitted fit{font, false, measure(font, text)};
    if (text.empty())
        return fit;
    while (fit.size.width() > width && fit.font.pixelSize > minimumPixelSize) {
        // The clamp makes the last step land on the minimum: 8.3 goes to 8, not 7.8, and the loop
        // then ends.
        fit.font.pixelSize = std::max(minimumPixelSize, fit.font.pixelSize - 0.5);
        fit.size = measure(fit.font, text);
    }
    if (fit.size.width() > width) {
        fit.wrapped = true;
        fit.size = measureWrapped(fit.font, text, width);
    }
    return fit;
}

// ----------------------------------------------------------------- elements

Label& Band::addLabel(QRectF rect, std::string text, Font font, Align align)
{
    labels_.push_back(std::make_unique<Label>(Label{rect, std::move(text), std::move(font), align, true}));
    return *labels_.back();
}

DataText& Band::addDataText(QRectF rect, const DataSet* dataSet, std::string field, Font font, BeforePrint beforePrint)
{
    auto t = std::make_unique<DataText>();
    t->rect = rect;
    t->dataSet = dataSet;
    // The name is copied before field is moved from on the next line; swapped, the default name
    // would be lost.
    t->name = field;
    t->field = std::move(field);
    t->font = std::move(font);
    t->beforePrint = std::move(beforePrint);
    dataTexts_.push_back(std::move(t));
    return *dataTexts_.back();
}

AnswerBox& Band::addBox(QPointF topLeft, std::string name)
{
    boxes_.push_back(std::make_unique<AnswerBox>(topLeft, std::move(name)));
    return *boxes_.back();
}

// Frames, rules and pictures are stored by value and may be relocated as their vectors grow, so no
// reference to them is handed out.
void Band::addFrame(QRectF rect, double penWidth) { frames_.push_back({rect, penWidth}); }

void Band::addRule(QLineF line, double penWidth) { rules_.push_back({line, penWidth}); }

void Band::addPicture(QRectF rect, std::string path) { pictures_.push_back({rect, std::move(path)}); }

RichText& Band::addRichText(QRectF rect, const DataSet* dataSet, std::string field, Font font)
{
    richTexts_.push_back(std::make_unique<RichText>(RichText{rect, dataSet, std::move(field), std::move(font)}));
    return *richTexts_.back();
}

void Band::addPageNumber(QRectF rect, Font font, Align align)
{
    pageNumbers_.push_back({rect, std::move(font), align, "Página "});
}

// With duplicate names the first box added wins. Constness does not reach through the stored
// pointer, so the box found in a const band can still be marked.
AnswerBox* Band::box(std::string_view name) const
{
    for (const auto& b : boxes_)
        if (b->name() == name)
            return b.get();
    return nullptr;
}

// ------------------------------------------------------------------- report

QPageLayout a4Layout(QPageLayout::Orientation orientation, double marginMm)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(marginMm, marginMm, marginMm, marginMm),
                       QPageLayout::Millimeter);
}

Report::Report(std::string name) : name_(std::move(name)), layout_(a4Layout(QPageLayout::Portrait)) {}

QSizeF Report::printableSize() const
{
    // Inches times 96 gives report pixels: A4 portrait with 10 mm margins leaves 190 by 277 mm,
    // roughly 718 by 1047.
    const QRectF r = layout_.paintRect(QPageLayout::Inch);
    return QSizeF(r.width() * 96.0, r.height() * 96.0);
}

// -------------------------------------------------------------- page model

const PageText* Page::textNamed(std::string_view name) const
{
    // Labels carry an empty name and are skipped, so asking for "" yields nullptr.
    for (const PageText& t : texts)
        if (!t.name.empty() && t.name == name)
            return &t;
    return nullptr;
}

const PageText* Page::labelWith(std::string_view text) const
{
    // The empty-name test keeps a data text whose value happens to equal the caption from being
    // taken for the label.
    for (const PageText& t : texts)
        if (t.name.empty() && t.text == text)
            return &t;
    return nullptr;
}

const PageBox* Page::boxNamed(std::string_view name) const
{
    for (const PageBox& b : boxes)
        if (b.name == name)
            return &b;
    return nullptr;
}

} // namespace orv::report
