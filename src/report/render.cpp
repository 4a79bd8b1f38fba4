// Laying reports out on pages and painting them on a printer or a PDF.
#include "report/report.h"

#include "paradox/files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <map>
#include <memory>
#include <set>

namespace orv::report {

namespace {

// Text sits at the top of its rectangle whatever the horizontal alignment, so a text shorter than
// its area leaves the room below it.
int flagsOf(Align align, bool wrap)
{
    int f = Qt::AlignTop;
    switch (align) {
    case Align::Left:
        f |= Qt::AlignLeft;
        break;
    case Align::Center:
        f |= Qt::AlignHCenter;
        break;
    case Align::Right:
        f |= Qt::AlignRight;
        break;
    }
    if (wrap)
        f |= Qt::TextWordWrap;
    return f;
}

// A width of 0 asks measure() for the unwrapped size. An empty text needs no room, whatever its
// font.
QSizeF needed(const Font& font, const std::string& text, const QRectF& rect, bool wrap)
{
    if (text.empty())
        return QSizeF(0, 0);
    return measure(font, text, wrap ? rect.width() : 0);
}

// A memo laid out once in its width; its lines cut it into page slices
// between whole lines.
struct MemoLayout {
    // Tops and bottoms are measured from the top of the whole document, not of the block, so lines
    // of different paragraphs can be compared. The block is a handle into `doc`, so a Line must
    // not outlive the layout that holds it.
    struct Line {
        double top, bottom;
        int start, end; // positions in the plain text
        QTextBlock block;
        int index; // of the line in its block
    };
    std::unique_ptr<QTextDocument> doc;
    QString text;
    std::vector<Line> lines;

    MemoLayout(const Font& font, const std::string& value, double width) : doc(std::make_unique<QTextDocument>())
    {
        doc->setDefaultFont(qtFont(font));
        doc->setDocumentMargin(2);
        doc->setPlainText(QString::fromStdString(value));
        text = doc->toPlainText(); // one character per position of the document
        doc->setTextWidth(width);
        (void)doc->size(); // lays the whole text out
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLayout* l = b.layout();
            if (!l)
                continue;
            // A line knows its place within its paragraph, and the paragraph its place in the
            // document. A paragraph at 40 whose second line is at 15 gives a top of 55.
            const double y = l->position().y();
            for (int k = 0; k < l->lineCount(); ++k) {
                const QTextLine line = l->lineAt(k);
                const int start = b.position() + line.textStart();
                // `end` leaves out the paragraph separator; sliceText() reaches it through the
                // start of the following line instead.
                lines.push_back({y + line.y(), y + line.y() + line.height(), start, start + line.textLength(), b, k});
            }
        }
    }

    // The end of the slice that starts at line `first` in `height`: at
    // least one line, so that a page always moves the text on.
    size_t sliceEnd(size_t first, double height) const
    {
        size_t end = first + 1;
        while (end < lines.size() && lines[end].bottom - lines[first].top <= height + 1e-6)
            ++end;
        return end;
    }

    std::string sliceText(size_t first, size_t end) const
    {
        const int from = lines[first].start;
        // Cutting at the next line's start loses no character between slices. For "ab\ncd\nef" on
        // three lines, the slice [0, 2) runs from 0 to 6, and the loop below drops the newline
        // left at its end.
        const int to = end < lines.size() ? lines[end].start : static_cast<int>(text.size());
        QString part = text.mid(from, to - from);
        while (part.endsWith(QLatin1Char('\n')))
            part.chop(1);
        return part.toStdString();
    }

    // Paints lines [first, end) with the first one's top at `at`: those
    // lines only, so that the page holds no hidden text of another's.
    void paint(QPainter* painter, QPointF at, size_t first, size_t end) const
    {
        // Moves the document up by the top of line `first`, so that line lands exactly at `at`
        // while later lines keep their distances. The horizontal document margin remains, since
        // nothing is taken off x.
        const QPointF origin = at - QPointF(0, lines[first].top);
        painter->save();
        painter->setPen(Qt::black);
        painter->setFont(doc->defaultFont());
        for (size_t k = first; k < end; ++k) {
            const QTextLayout* l = lines[k].block.layout();
            l->lineAt(lines[k].index).draw(painter, origin + l->position());
        }
        painter->restore();
    }
};

// Paints (when a painter is given) and records one page after another.
class Renderer {
public:
    // Without a painter the pages are still laid out and recorded, with handlers run and picture
    // problems collected. A painter without a device draws but never asks for a new page.
    Renderer(QPainter* painter, QPagedPaintDevice* device) : painter_(painter), device_(device) {}

    void run(const std::vector<Report*>& reports)
    {
        for (Report* r : reports)
            if (r)
                runReport(*r);
    }

    // Moves the pages out, so it is called once, after run().
    Document take() { return std::move(doc_); }

private:
    void runReport(Report& r)
    {
        // Set before any band is painted: valueOf(), checkImage(), paintBand() and pageInReport()
        // read the current report from here.
        report_ = &r;
        const QSizeF size = r.printableSize();
        startPage(r, size);
        double y = 0;
        // Detail bands stop above the footer. With a printable height of 1000 and a footer of 40,
        // the bottom is 960; after a title of 100, details of 400 stand at 100 and 500, and the
        // third, which would end at 1300, starts a new page.
        const double bottom = size.height() - r.footer().height;
        paintBand(r.title(), 0, y);
        y += r.title().height;

        const DataSet* ds = r.dataSet();
        int count = ds ? ds->recordCount() : 0;
        // A report without a data set, or with no records, prints its title and footer alone
        // unless it asks for one detail band, which is then painted as record 0.
        if (count == 0 && r.detailWhenEmpty())
            count = 1;
        for (int rec = 0; rec < count; ++rec) {
            // A band taller than a whole page prints where it stands rather
            // than forever on new pages.
            if (y + r.detail().height > bottom + 1e-6 && y > 0) {
                // The footer goes on the last page of the document, so a page must be finished
                // before the next one is started. The new page begins at the top, without the
                // title band.
                finishPage(r, size);
                startPage(r, size);
                y = 0;
            }
            paintBand(r.detail(), rec, y);
            y += r.detail().height;
            continueMemos(r, size);
        }
        finishPage(r, size);
    }

    // The rest of the memos that did not fit their areas, on further pages
    // under the title band and the continuation caption.
    void continueMemos(Report& r, const QSizeF& size)
    {
        while (!pending_.empty()) {
            // Taken out of the queue before any page is painted, because paintBand() may append to
            // `pending_` and so move its elements.
            Pending c = std::move(pending_.front());
            pending_.erase(pending_.begin());
            while (c.next < c.memo->lines.size()) {
                finishPage(r, size);
                startPage(r, size);
                paintBand(r.title(), 0, 0);
                double y = r.title().height + 2;
                const Font captionFont{c.rt->font.family, c.rt->font.pixelSize, true};
                // The frame is 2 wider than the memo on each side, and the area inside it is drawn
                // in by the same 2. A memo at x 20 and 600 wide gets a frame from 18 to 622 and
                // text from 20 to 620: the width its lines were broken for. Changing one inset
                // without the other puts the text out of its frame.
                const double width = c.rt->rect.width() + 4;
                const double x = c.rt->rect.x() - 2;
                const QRectF caption(x, y, width, measure(captionFont, c.rt->continuation, width).height() + 1);
                // Fetched after startPage(), which may move the pages in memory when it adds one.
                // The reference holds until the next page is added.
                Page& p = page();
                p.texts.push_back({r.name(), "", c.rt->continuation, caption.translated(p.area.topLeft()),
                                   needed(captionFont, c.rt->continuation, caption, true), captionFont.pixelSize});
                drawText(caption, c.rt->continuation, captionFont, Align::Left, true);
                y = caption.bottom() + 2;
                // The frame takes what is left between caption and footer. With a page height of
                // 1000, a footer of 40 and a caption ending so that y is 122, it is 838 high and
                // its text area 834.
                const QRectF frame(x, y, width, size.height() - r.footer().height - y);
                const QRectF area = frame.adjusted(2, 2, -2, -2);
                const size_t end = c.memo->sliceEnd(c.next, area.height());
                p.frames.push_back(frame.translated(p.area.topLeft()));
                p.texts.push_back({r.name(), c.rt->field, c.memo->sliceText(c.next, end),
                                   area.translated(p.area.topLeft()), QSizeF(0, 0), c.rt->font.pixelSize});
                if (painter_) {
                    setPen(0.5);
                    painter_->drawRect(frame);
                    c.memo->paint(painter_, area.topLeft(), c.next, end);
                }
                // sliceEnd() returns at least one line more than it was given, so this loop ends
                // even when the area is too low for a line.
                c.next = end;
            }
        }
    }

    void startPage(const Report& r, const QSizeF& size)
    {
        if (painter_ && device_) {
            // Beginning the painter has already opened the first page, so the caller must set that
            // page's layout beforehand. For later pages the layout is set before newPage(), since
            // it applies to the page about to begin.
            if (pagesPainted_ > 0) {
                device_->setPageLayout(r.pageLayout());
                device_->newPage();
            }
            ++pagesPainted_;
        }
        Page page;
        page.report = r.name();
        page.layout = r.pageLayout();
        const QMarginsF m = r.pageLayout().margins(QPageLayout::Inch);
        // Report units are 1/96 inch: a margin of half an inch becomes 48. The recorded area
        // starts at the margins, while the painter's own origin is taken to be the corner of the
        // printable area.
        page.area = QRectF(QPointF(m.left() * 96.0, m.top() * 96.0), size);
        doc_.pages.push_back(std::move(page));
        if (painter_) {
            // Reset first, or each page would multiply the scale of the one before. At 600 dots
            // per inch the scale is 6.25, so the drawing code can use the same units on every
            // device.
            painter_->resetTransform();
            const double scale = painter_->device()->logicalDpiX() / 96.0;
            painter_->scale(scale, scale);
        }
    }

    void finishPage(Report& r, const QSizeF& size)
    {
        if (r.footer().height > 0)
            paintBand(r.footer(), 0, size.height() - r.footer().height);
    }

    Page& page() { return doc_.pages.back(); }

    QPointF origin(double y) const { return QPointF(0, y); }

    void problem(const std::string& text)
    {
        // The same message from many pages or records is kept once, in the order of first
        // appearance.
        if (problemsSeen_.insert(text).second)
            doc_.problems.push_back(text);
    }

    const QImage* image(const std::string& path)
    {
        // A failed load is cached as a null image too, so a missing file is tried once per
        // rendering rather than on each page.
        auto it = images_.find(path);
        if (it == images_.end()) {
            QImage img;
            if (path.empty() || !img.load(QString::fromStdString(path)))
                img = QImage();
            it = images_.emplace(path, img).first;
        }
        if (it->second.isNull()) {
            problem("Não foi possível ler a figura \"" + path + "\".");
            return nullptr;
        }
        return &it->second;
    }

    // The check-mark picture; nullptr for the drawn tick (no file there, or
    // one that is not a picture, which is reported).
    const QImage* checkImage()
    {
        const std::string& path = report_->checkPicture();
        // A missing file is tested here so that it falls back to the tick without reaching
        // image(), which would record a problem.
        if (path.empty() || !QFileInfo::exists(QString::fromStdString(path)))
            return nullptr;
        return image(path);
    }

    void drawTick(const QRectF& box)
    {
        QPen pen(Qt::black);
        pen.setWidthF(1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter_->setPen(pen);
        painter_->setBrush(Qt::NoBrush);
        // The three points are offsets from the box's corner, in report units, so they must stay
        // within the box if its size changes.
        const QPointF tick[] = {box.topLeft() + QPointF(3, 6.5), box.topLeft() + QPointF(5.8, 9.8),
                                box.topLeft() + QPointF(11, 3)};
        painter_->drawPolyline(tick, 3);
    }

    void drawWrapped(const QRectF& rect, const std::string& text, const Font& font, Align align)
    {
        if (!painter_ || text.empty())
            return;
        QTextLayout layout(QString::fromStdString(text), qtFont(font));
        QTextOption option;
        // Breaks inside a word when the word alone is wider than the rectangle, which the plain
        // word wrap of drawText() does not do. The rectangle's height is not a limit here: further
        // lines go on below it.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setAlignment(align == Align::Left ? Qt::AlignLeft
                                                 : (align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter));
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the height is read, because it decides how much text
            // the line takes. Lines of 12 are thus placed at 0, 12 and 24.
            line.setLineWidth(rect.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        painter_->setPen(Qt::black);
        layout.draw(painter_, rect.topLeft());
    }

    // The record a text reads: the report's own data set follows the
    // detail band's record, every other data set sits on its one record.
    std::string valueOf(const DataSet* ds, const std::string& field, int record) const
    {
        if (!ds)
            return {};
        return ds->value(ds == report_->dataSet() ? record : 0, field);
    }

    void setPen(double width)
    {
        QPen pen(Qt::black);
        pen.setWidthF(width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_->setPen(pen);
        // Without a brush, drawRect() draws an outline and leaves what is already inside the
        // rectangle visible.
        painter_->setBrush(Qt::NoBrush);
    }

    void drawText(const QRectF& rect, const std::string& text, const Font& font, Align align, bool wrap)
    {
        if (!painter_ || text.empty())
            return;
        painter_->setPen(Qt::black);
        painter_->setFont(qtFont(font));
        painter_->drawText(rect, flagsOf(align, wrap), QString::fromStdString(text));
    }

    // Records each item and, with a painter, draws it. Within a band, later kinds are painted over
    // earlier ones: frames, rules, pictures, labels, data texts, boxes, memos and page numbers.
    void paintBand(const Band& band, int record, double y)
    {
        const QPointF o(0, y);
        Page& p = page();
        // Two origins are kept: painting uses `o`, the recorded model adds the margins. With
        // margins of 48 and a band at 100, a rectangle at (10, 5) is painted at (10, 105) and
        // recorded at (58, 153).
        const QPointF pageOrigin = p.area.topLeft() + o;

        // Every text of the band first, so that handlers mark boxes before
        // any box is painted.
        std::vector<std::string> texts;
        // `texts` runs parallel to the band's data texts, one entry each even when empty; the
        // painting loop below relies on the shared index.
        texts.reserve(band.dataTexts().size());
        for (const auto& t : band.dataTexts()) {
            std::string text = valueOf(t->dataSet, t->field, record);
            if (t->beforePrint)
                t->beforePrint(text);
            texts.push_back(std::move(text));
        }

        for (const Frame& f : band.frames()) {
            p.frames.push_back(f.rect.translated(pageOrigin));
            if (painter_) {
                setPen(f.penWidth);
                painter_->drawRect(f.rect.translated(o));
            }
        }
        for (const Rule& r : band.rules()) {
            if (painter_) {
                setPen(r.penWidth);
                painter_->drawLine(r.line.translated(o));
            }
        }
        for (const Picture& pic : band.pictures()) {
            p.pictures.push_back(pic.rect.translated(pageOrigin));
            const QImage* img = image(pic.path);
            if (painter_ && img) {
                QSizeF s = img->size();
                // The picture grows or shrinks to the largest size that keeps its proportions,
                // held at the top left: 400 by 200 in a square of 100 is drawn 100 by 50.
                s.scale(pic.rect.size(), Qt::KeepAspectRatio);
                painter_->drawImage(QRectF(pic.rect.translated(o).topLeft(), s), *img);
            }
        }
        for (const auto& l : band.labels()) {
            p.texts.push_back({report_->name(), "", l->text, l->rect.translated(pageOrigin),
                               needed(l->font, l->text, l->rect, l->wrap), l->font.pixelSize});
            drawText(l->rect.translated(o), l->text, l->font, l->align, l->wrap);
        }
        for (size_t i = 0; i < band.dataTexts().size(); ++i) {
            const DataText& t = *band.dataTexts()[i];
            const double size = texts[i].empty() ? 0 : t.font.pixelSize;
            // A text that wraps keeps its own font size even when shrinking is asked for.
            // Otherwise fitAnswer() picks the font, and says whether the answer must also be
            // broken into lines; the model records the fitted size, not the designed one.
            if (t.shrinkToFit && !t.wrap) {
                const Fitted fit = fitAnswer(t.font, texts[i], t.rect.width());
                p.texts.push_back({report_->name(), t.name, texts[i], t.rect.translated(pageOrigin), fit.size,
                                   texts[i].empty() ? 0 : fit.font.pixelSize});
                if (fit.wrapped)
                    drawWrapped(t.rect.translated(o), texts[i], fit.font, t.align);
                else
                    drawText(t.rect.translated(o), texts[i], fit.font, t.align, false);
                continue;
            }
            p.texts.push_back({report_->name(), t.name, texts[i], t.rect.translated(pageOrigin),
                               needed(t.font, texts[i], t.rect, t.wrap), size});
            drawText(t.rect.translated(o), texts[i], t.font, t.align, t.wrap);
        }
        for (const auto& b : band.boxes()) {
            const QRectF r = b->rect().translated(o);
            p.boxes.push_back({report_->name(), b->name(), b->rect().translated(pageOrigin), b->marked()});
            if (b->marked()) {
                // Asked for even without a painter, so an unreadable check picture is reported by
                // a layout that is not painted as well.
                const QImage* img = checkImage();
                if (painter_ && img) {
                    // Unscaled: one picture pixel per report pixel, from the
                    // box's top-left corner, never beyond the box.
                    const QSizeF s(std::min<double>(img->width(), AnswerBox::width),
                                   std::min<double>(img->height(), AnswerBox::height));
                    painter_->drawImage(QRectF(r.topLeft(), s), *img, QRectF(QPointF(0, 0), s));
                } else if (painter_) {
                    drawTick(r);
                }
            }
            if (painter_) {
                // The outline comes after the mark, so a picture that fills the box does not cover
                // its border.
                setPen(1);
                painter_->drawRect(r);
            }
        }
        for (const auto& rt : band.richTexts()) {
            const std::string text = valueOf(rt->dataSet, rt->field, record);
            // A memo that may continue is cut between whole lines and its remainder queued for
            // continueMemos(). Any other is recorded whole in the model, but painted clipped to
            // its rectangle.
            if (rt->continues && !text.empty()) {
                auto memo = std::make_shared<MemoLayout>(rt->font, text, rt->rect.width());
                const size_t end = memo->sliceEnd(0, rt->rect.height());
                p.texts.push_back({report_->name(), rt->field, memo->sliceText(0, end), rt->rect.translated(pageOrigin),
                                   QSizeF(0, 0), rt->font.pixelSize});
                if (painter_)
                    memo->paint(painter_, rt->rect.translated(o).topLeft(), 0, end);
                // The same layout travels with the remainder, so the line numbers in `next` stay
                // valid and the text is not broken anew.
                if (end < memo->lines.size())
                    pending_.push_back({rt.get(), std::move(memo), end});
                continue;
            }
            p.texts.push_back({report_->name(), rt->field, text, rt->rect.translated(pageOrigin), QSizeF(0, 0),
                               text.empty() ? 0 : rt->font.pixelSize});
            if (painter_ && !text.empty()) {
                QTextDocument doc;
                doc.setDefaultFont(qtFont(rt->font));
                doc.setDocumentMargin(2);
                doc.setPlainText(QString::fromStdString(text));
                doc.setTextWidth(rt->rect.width());
                painter_->save();
                painter_->translate(rt->rect.translated(o).topLeft());
                doc.drawContents(painter_, QRectF(QPointF(0, 0), rt->rect.size()));
                painter_->restore();
            }
        }
        for (const PageNumber& n : band.pageNumbers()) {
            const std::string text = n.prefix + std::to_string(pageInReport());
            p.texts.push_back({report_->name(), "", text, n.rect.translated(pageOrigin),
                               needed(n.font, text, n.rect, false), n.font.pixelSize});
            drawText(n.rect.translated(o), text, n.font, n.align, false);
        }
    }

    int pageInReport() const
    {
        int n = 0;
        // Counts back from the current page, which startPage() has already added, until a page of
        // another report name. After pages A, A, B, B, B the number is 3.
        for (auto it = doc_.pages.rbegin(); it != doc_.pages.rend() && it->report == report_->name(); ++it)
            ++n;
        return n;
    }

    // The text item is borrowed from the report, which must stay alive and unchanged until its
    // memos are printed; the layout is owned here.
    struct Pending {
        const RichText* rt;
        std::shared_ptr<MemoLayout> memo;
        size_t next; // the first line not printed yet
    };

    QPainter* painter_;
    QPagedPaintDevice* device_;
    std::vector<Pending> pending_;
    Report* report_ = nullptr;
    int pagesPainted_ = 0;
    Document doc_;
    // image() hands out pointers into this map, which stay valid while further pictures are added.
    std::map<std::string, QImage> images_;
    std::set<std::string> problemsSeen_;
};

} // namespace

Document render(const std::vector<Report*>& reports, QPainter* painter, QPagedPaintDevice* device)
{
    Renderer r(painter, device);
    r.run(reports);
    return r.take();
}

bool print(const std::vector<Report*>& reports, QPrinter& printer, Document* model)
{
    // Nothing to print counts as success, and `model` is left as it was.
    if (reports.empty() || !reports.front())
        return true;
    printer.setCopyCount(1);
    printer.setFullPage(false);
    // Must come before the painter begins, since the renderer leaves the first page's layout to
    // its caller.
    printer.setPageLayout(reports.front()->pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    Document doc = render(reports, &painter, &printer);
    painter.end();
    // Filled only once the painter could start; on failure the caller's model keeps its old
    // content.
    if (model)
        *model = std::move(doc);
    return true;
}

paradox::Status printToPdf(const std::vector<Report*>& reports, const std::string& path, Document* model)
{
    // Rendered whole in memory first: what reaches the path is a finished
    // document or nothing.
    QByteArray bytes;
    Document doc;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return paradox::Status::error(paradox::Status::Code::IoError,
                                          "Não foi possível gravar " + path + " (memória insuficiente).");
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("ORV 2005"));
        writer.setTitle(QStringLiteral("ORV 2005"));
        writer.setResolution(600);
        // As in print(), the first page's layout is set before the painter begins. An empty list
        // is not refused here: it still goes on to write a file.
        if (!reports.empty() && reports.front())
            writer.setPageLayout(reports.front()->pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return paradox::Status::error(paradox::Status::Code::IoError,
                                          "Não foi possível gravar " + path + " (o PDF não pôde ser iniciado).");
        doc = render(reports, &painter, &writer);
        // Ending the painter writes the closing part of the PDF into the buffer, so `bytes` is
        // complete only from here on. The enclosing scope then releases the writer and the buffer
        // before the bytes are used.
        if (!painter.end())
            return paradox::Status::error(paradox::Status::Code::IoError,
                                          "Não foi possível gravar " + path + " (o PDF não pôde ser concluído).");
    }
    if (paradox::Status s = paradox::files::writeOutput(path, bytes.toStdString()); !s)
        return s;
    // Handed over only after the file was written, so a failed write leaves the caller's model
    // untouched.
    if (model)
        *model = std::move(doc);
    return paradox::Status::ok();
}

} // namespace orv::report
