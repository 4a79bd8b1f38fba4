// Lays the items of the block catalogue out on a report band as a paper
// questionnaire: framed sections headed by their block heading, groups in
// frames, options and check boxes with their answer boxes, edit boxes as
// framed answer areas, quantity tables as ruled grids. The items, their
// numbers, captions, codes and bindings are the catalogue's; only the
// placement is the report's own.
#pragma once

#include "catalogue/catalogue.h"
#include "report/report.h"

#include <functional>
#include <string>
#include <vector>

namespace orv::print {

// The data set a binding reads (nullptr: prints blank).
using DataLookup = std::function<const report::DataSet*(store::TableId)>;

class Layouter {
public:
    // `fontSize`: the base pixel size of captions and answers. `bottom`:
    // the lowest band position a memo may reach.
    Layouter(report::Band& band, DataLookup data, std::string reportName, double fontSize, double bottom);

    // One framed section at (0, y), `width` wide; returns its height.
    double section(const std::string& heading, const std::vector<const catalogue::Item*>& items, double y,
                   double width);

private:
    double pack(const std::vector<const catalogue::Item*>& items, double x, double y, double w);
    double measured(const catalogue::Item& it, double w);
    double flow(const std::vector<const catalogue::Item*>& items, int columns, double x, double y, double w);
    double item(const catalogue::Item& it, double x, double y, double w);
    double group(const catalogue::Item& it, double x, double y, double w, bool framed);
    double radio(const catalogue::Item& it, double x, double y, double w);
    double check(const catalogue::Item& it, double x, double y, double w);
    double edit(const catalogue::Item& it, double x, double y, double w);
    double row(const catalogue::Item& it, double x, double y, double w);
    double text(const catalogue::Item& it, double x, double y, double w);
    double memo(const catalogue::Item& it, double x, double y, double w);
    double grid(const catalogue::Grid& g, double x, double y, double w);

    // A label wrapped in `w`, its font shrunk until its longest word fits;
    // returns its height.
    double label(const std::string& text, double x, double y, double w, report::Font font,
                 report::Align align = report::Align::Left);
    // A framed answer area with the field's data-aware text in it.
    void answer(const catalogue::Binding& b, QRectF rect, report::Align align);
    double boxWidthFor(int chars) const;
    report::Font font(bool bold = false, double delta = 0) const;
    double line() const;

    report::Band& band_;
    DataLookup data_;
    std::string report_;
    double size_;
    double bottom_;
    double rowCaption_ = 0; // caption width shared by the labelled lines of one flow
};

} // namespace orv::print
