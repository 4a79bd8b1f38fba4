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
#include <map>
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
    // The items that print, with the ones that stand beside an option of a
    // radio group of the list taken out and kept for that option.
    std::vector<const catalogue::Item*> onPaper(const std::vector<const catalogue::Item*>& items);
    // The width an item needs on one line; negative when it has no such width.
    double natural(const catalogue::Item& it) const;
    // An item with the items that stand beside it, on its line.
    double chain(const catalogue::Item& host, const std::vector<const catalogue::Item*>& beside, double x, double y,
                 double w);
    // A line of headings over the columns of the table that follows.
    double headings(const catalogue::Item& it, const catalogue::Grid& table, double x, double y, double w);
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
    // A framed answer area with the field's data-aware text in it, made
    // taller when the value it prints must wrap; returns its height.
    double answer(const catalogue::Binding& b, QRectF rect, report::Align align);
    // The height a field's value needs in an area `w` wide, one line at least.
    double valueHeight(const catalogue::Binding& b, double w, double oneLine) const;
    double boxWidthFor(int chars) const;
    report::Font font(bool bold = false, double delta = 0) const;
    double line() const;

    report::Band& band_;
    DataLookup data_;
    std::string report_;
    double size_;
    double bottom_;
    double rowCaption_ = 0; // caption width shared by the labelled lines of one flow
    // Items that stand beside an option of a radio group, by option caption.
    std::map<std::string, std::vector<const catalogue::Item*>> besideOption_;
};

// The widths of a table's label column and of each of its columns in `w`.
struct GridGeometry {
    double labelWidth;
    double cellWidth;
};
GridGeometry gridGeometry(const catalogue::Grid& g, const report::Font& plain, const report::Font& bold, double w);

} // namespace orv::print
