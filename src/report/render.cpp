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
#include <QTextDocument>
#include <QTextOption>

#include <map>
#include <set>

namespace orv::report {

namespace {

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

QSizeF needed(const Font& font, const std::string& text, const QRectF& rect, bool wrap)
{
    if (text.empty())
        return QSizeF(0, 0);
    return measure(font, text, wrap ? rect.width() : 0);
}

// Paints (when a painter is given) and records one page after another.
class Renderer {
public:
    Renderer(QPainter* painter, QPagedPaintDevice* device) : painter_(painter), device_(device) {}

    void run(const std::vector<Report*>& reports)
    {
        for (Report* r : reports)
            if (r)
                runReport(*r);
    }

    Document take() { return std::move(doc_); }

private:
    void runReport(Report& r)
    {
        report_ = &r;
        const QSizeF size = r.printableSize();
        startPage(r, size);
        double y = 0;
        const double bottom = size.height() - r.footer().height;
        paintBand(r.title(), 0, y);
        y += r.title().height;

        const DataSet* ds = r.dataSet();
        int count = ds ? ds->recordCount() : 0;
        if (count == 0 && r.detailWhenEmpty())
            count = 1;
        for (int rec = 0; rec < count; ++rec) {
            // A band taller than a whole page prints where it stands rather
            // than forever on new pages.
            if (y + r.detail().height > bottom + 1e-6 && y > 0) {
                finishPage(r, size);
                startPage(r, size);
                y = 0;
            }
            paintBand(r.detail(), rec, y);
            y += r.detail().height;
        }
        finishPage(r, size);
    }

    void startPage(const Report& r, const QSizeF& size)
    {
        if (painter_ && device_) {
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
        page.area = QRectF(QPointF(m.left() * 96.0, m.top() * 96.0), size);
        doc_.pages.push_back(std::move(page));
        if (painter_) {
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
        if (problemsSeen_.insert(text).second)
            doc_.problems.push_back(text);
    }

    const QImage* image(const std::string& path)
    {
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

    void paintBand(const Band& band, int record, double y)
    {
        const QPointF o(0, y);
        Page& p = page();
        const QPointF pageOrigin = p.area.topLeft() + o;

        // Every text of the band first, so that handlers mark boxes before
        // any box is painted.
        std::vector<std::string> texts;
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
                s.scale(pic.rect.size(), Qt::KeepAspectRatio);
                painter_->drawImage(QRectF(pic.rect.translated(o).topLeft(), s), *img);
            }
        }
        for (const auto& l : band.labels()) {
            p.texts.push_back({report_->name(), "", l->text, l->rect.translated(pageOrigin),
                               needed(l->font, l->text, l->rect, l->wrap)});
            drawText(l->rect.translated(o), l->text, l->font, l->align, l->wrap);
        }
        for (size_t i = 0; i < band.dataTexts().size(); ++i) {
            const DataText& t = *band.dataTexts()[i];
            Font font = t.font;
            if (t.shrinkToFit && !t.wrap)
                while (font.pixelSize > 4 && needed(font, texts[i], t.rect, false).width() > t.rect.width())
                    font.pixelSize -= 0.5;
            p.texts.push_back({report_->name(), t.name, texts[i], t.rect.translated(pageOrigin),
                               needed(font, texts[i], t.rect, t.wrap)});
            drawText(t.rect.translated(o), texts[i], font, t.align, t.wrap);
        }
        for (const auto& b : band.boxes()) {
            const QRectF r = b->rect().translated(o);
            p.boxes.push_back({report_->name(), b->name(), b->rect().translated(pageOrigin), b->marked()});
            if (b->marked()) {
                const QImage* img = image(report_->checkPicture());
                if (painter_ && img) {
                    // Unscaled: one picture pixel per report pixel, from the
                    // box's top-left corner, never beyond the box.
                    const QSizeF s(std::min<double>(img->width(), AnswerBox::width),
                                   std::min<double>(img->height(), AnswerBox::height));
                    painter_->drawImage(QRectF(r.topLeft(), s), *img, QRectF(QPointF(0, 0), s));
                }
            }
            if (painter_) {
                setPen(1);
                painter_->drawRect(r);
            }
        }
        for (const auto& rt : band.richTexts()) {
            const std::string text = valueOf(rt->dataSet, rt->field, record);
            p.texts.push_back({report_->name(), rt->field, text, rt->rect.translated(pageOrigin), QSizeF(0, 0)});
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
            p.texts.push_back(
                {report_->name(), "", text, n.rect.translated(pageOrigin), needed(n.font, text, n.rect, false)});
            drawText(n.rect.translated(o), text, n.font, n.align, false);
        }
    }

    int pageInReport() const
    {
        int n = 0;
        for (auto it = doc_.pages.rbegin(); it != doc_.pages.rend() && it->report == report_->name(); ++it)
            ++n;
        return n;
    }

    QPainter* painter_;
    QPagedPaintDevice* device_;
    Report* report_ = nullptr;
    int pagesPainted_ = 0;
    Document doc_;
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
    if (reports.empty() || !reports.front())
        return true;
    printer.setCopyCount(1);
    printer.setFullPage(false);
    printer.setPageLayout(reports.front()->pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    Document doc = render(reports, &painter, &printer);
    painter.end();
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
        if (!reports.empty() && reports.front())
            writer.setPageLayout(reports.front()->pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return paradox::Status::error(paradox::Status::Code::IoError,
                                          "Não foi possível gravar " + path + " (o PDF não pôde ser iniciado).");
        doc = render(reports, &painter, &writer);
        if (!painter.end())
            return paradox::Status::error(paradox::Status::Code::IoError,
                                          "Não foi possível gravar " + path + " (o PDF não pôde ser concluído).");
    }
    if (paradox::Status s = paradox::files::writeOutput(path, bytes.toStdString()); !s)
        return s;
    if (model)
        *model = std::move(doc);
    return paradox::Status::ok();
}

} // namespace orv::report
