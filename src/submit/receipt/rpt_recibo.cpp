/*
 * Lays out the one-page receipt and fills it from a single T_CAD record. The TRptRecibo
 * constructor places captions and data fields that point at its own query member, so the page can
 * be built before any data is known. appendModuleTitle and openFor then complete the header and
 * copy the record's values into the query, and both must run before the report is printed.
 * receiptPdf goes through these steps in that order; the wizard does the same with its own
 * TRptRecibo.
 */
#include "submit/receipt/rpt_recibo.h"

#include "paradox/names.h"
#include "paradox/table.h"
#include "print/questionnaire.h"
#include "submit/archive.h"

#include <cctype>
#include <filesystem>

namespace orv::submit {

namespace {

// Field names are folded to upper case both when stored and when looked up, so their case does not
// matter.
std::string upper(std::string_view s) { return paradox::upperCase(s); }

report::Font font(double size, bool bold = false) { return report::Font{"Arial", size, bold, false}; }

// A caption above its value, as every item of the body prints.
void item(report::Band& band, const report::DataSet* data, double x, double y, double width, const char* caption,
          const char* field)
{
    // An item takes 33 units of height: the caption from y to y + 14, the value from y + 15 to y +
    // 33. Rows 40 apart therefore leave 7 between them.
    band.addLabel(QRectF(x, y, width, 14), caption, font(10));
    band.addDataText(QRectF(x, y + 15, width, 18), data, field, font(12, true));
}

} // namespace

// Copies the values out of the record as text, so the receipt no longer depends on where the table
// stands. In Browse state the search moves the table and leaves it at its first record, whichever
// record was current before. If several records match, the first one is taken.
bool QueryRecibo::open(paradox::Table& tCad)
{
    found_ = false;
    values_.clear();
    if (!tCad.isOpen())
        return false;
    auto matches = [&] { return tCad.asString("NUMCAD") == NUMCAD && tCad.asString("V028") == CNPJ; };
    auto take = [&] {
        for (const paradox::FieldDef& f : tCad.fields())
            values_[upper(f.name)] = tCad.asString(f.name);
        found_ = true;
    };
    // A record being edited is not moved away from (moving would post it);
    // it is the current record, which the parameters come from.
    if (tCad.state() != paradox::State::Browse) {
        // An edited record that does not match still returns true: the table is open, there is
        // just no record to print.
        if (matches())
            take();
        return true;
    }
    for (tCad.first(); !tCad.eof(); tCad.next())
        if (matches()) {
            take();
            break;
        }
    tCad.first();
    return true;
}

std::string QueryRecibo::value(int record, std::string_view field) const
{
    // A wrong record number, a missing record or an unknown field reads as an empty string, which
    // prints as a blank.
    if (record != 0 || !found_)
        return {};
    const auto it = values_.find(upper(field));
    return it == values_.end() ? std::string() : it->second;
}

TRptRecibo::TRptRecibo(const std::string& logoPath)
{
    // Positions below are in the report's units, with w as the full printable width, so elements
    // sized from w reach the right margin.
    QuickRepRecibo.setPageLayout(report::a4Layout(QPageLayout::Portrait, 10));
    QuickRepRecibo.setDataSet(&query);
    const double w = QuickRepRecibo.printableSize().width();

    report::Band& header = QuickRepRecibo.title();
    header.height = 130;
    if (!logoPath.empty())
        header.addPicture(QRectF(0, 0, 80, 72), logoPath);
    header.addLabel(QRectF(96, 2, w - 96, 20), print::instituteName, font(15, true));
    header.addLabel(QRectF(96, 24, w - 96, 18), print::departmentName, font(12, true));
    // The label is remembered because its text is only complete once appendModuleTitle has added
    // the form's title.
    moduleLabel = &header.addLabel(QRectF(96, 44, w - 96, 18), "ORV  -  ", font(12, true));
    header.addLabel(QRectF(0, 92, w, 28), "PROTOCOLO DE ENTREGA DE DISQUETE", font(19, true), report::Align::Center);

    report::Band& body = QuickRepRecibo.detail();
    body.height = 380;
    const report::DataSet* q = &query;
    item(body, q, 0, 0, 300, "Número Cadastral :", "NUMCAD");
    item(body, q, 360, 0, w - 360, "CNPJ :", "V028");
    body.addRule(QLineF(0, 44, w, 44), 1);
    item(body, q, 0, 54, w, "Nome :", "V021");
    item(body, q, 0, 94, w, "Razão Social :", "V022");
    item(body, q, 0, 134, w, "Logradouro :", "V023");
    item(body, q, 0, 174, 100, "Número :", "V024");
    item(body, q, 110, 174, 190, "Complemento :", "V025");
    item(body, q, 310, 174, 230, "Bairro :", "V026");
    item(body, q, 550, 174, w - 550, "CEP :", "V027");

    // Area code, " - ", number: three pieces side by side.
    auto phone = [&](double x, const char* caption, const char* ddd, const char* number) {
        // Caption and value keep the offsets of item() for a row at 214 (214 + 15 = 229). From x =
        // 360 the area code fills 360 to 390, the dash 390 to 410 and the number 410 to 610.
        body.addLabel(QRectF(x, 214, 200, 14), caption, font(10));
        body.addDataText(QRectF(x, 229, 30, 18), q, ddd, font(12, true));
        body.addLabel(QRectF(x + 30, 229, 20, 18), " - ", font(12, true), report::Align::Center);
        body.addDataText(QRectF(x + 50, 229, 200, 18), q, number, font(12, true));
    };
    phone(0, "Telefone :", "V029DDD", "V029TEL");
    phone(360, "FAX :", "V0210DDD", "V0210TEL");

    body.addRule(QLineF(0, 262, w, 262), 3);
    body.addLabel(QRectF(0, 270, w, 20), "PREENCHIMENTO EXCLUSIVO DO ZOLT", font(13, true), report::Align::Center);
    body.addRule(QLineF(0, 296, w, 296), 3);

    // Each over an empty line for the institute to fill in by hand.
    const struct {
        double x, width;
        const char* caption;
    } blanks[] = {{0, 70, "UF :"},
                  {85, 210, "Município :"},
                  {310, 140, "Distrito :"},
                  {465, 120, "Subdistrito:"},
                  {600, w - 600, "Setor Censitário :"}};
    for (const auto& b : blanks) {
        body.addLabel(QRectF(b.x, 310, b.width, 14), b.caption, font(10));
        // The line stops 8 short of its column so that neighbours stay apart: "UF :" runs from 0
        // to 62 and "Município :" starts at 85.
        body.addRule(QLineF(b.x, 352, b.x + b.width - 8, 352), 1);
    }
}

// Adds to the existing text, so a second call on the same object would print the title twice.
void TRptRecibo::appendModuleTitle(const std::string& formType) { moduleLabel->text += moduleTitle(formType); }

bool TRptRecibo::openFor(paradox::Table& tCad)
{
    if (!tCad.isOpen())
        return false;
    // The table must stand on the wanted record here, because query.open starts its own search
    // from these two values.
    query.NUMCAD = tCad.asString("NUMCAD");
    query.CNPJ = tCad.asString("V028");
    return query.open(tCad);
}

std::string receiptLogo(const std::string& supportFolder)
{
    const std::string path = print::logoPath(supportFolder);
    // With the error code, a path that cannot be checked counts as a missing logo instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::string();
}

bool receiptPdf(paradox::Table& tCad, const std::string& formType, const std::string& logoPath,
                const std::string& pdfPath, std::string& error, report::Document* model)
{
    TRptRecibo rpt(logoPath);
    rpt.appendModuleTitle(formType);
    if (!rpt.openFor(tCad)) {
        error = "A tabela T_CAD não está aberta.";
        return false;
    }
    const paradox::Status written = report::printToPdf(rpt.reports(), pdfPath, model);
    if (!written)
        error = written.message();
    return written.isOk();
}

} // namespace orv::submit
