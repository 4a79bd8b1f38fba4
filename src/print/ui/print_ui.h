// The windows' side of printing: direct print of the questionnaire to the
// printer chosen with "&Configurar Impressora", and the error report's
// print preview (BitBtnImprimirClick of the error list window).
#pragma once

#include "report/report.h"
#include "store/fwd.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QPrintPreviewDialog;

namespace orv::paradox {
class Table;
}

namespace orv::errors {
class TFrmRelacaoErros;
}

namespace orv::print {
class TFrmImprimeErros;
}

namespace orv::print::ui {

// A printer that can take a job: a real printer that Qt knows, or a PDF
// file named beforehand. A PDF "printer" without a file name (what Qt
// offers when no printer is installed) is not usable.
bool usablePrinter(const QPrinter& printer);

// Prints the reports on the printer, one copy, no preview, no progress.
// With no usable printer nothing is printed and nothing is said (false).
// Problems met on the way (an unreadable picture) are told once.
// `pages`, when given, receives the number of pages printed.
bool printDirect(const std::vector<report::Report*>& reports, QPrinter& printer, store::Prompter& prompter,
                 int* pages = nullptr);

// Where a print goes, as the clerk knows it: the printer's name, or the
// file for a print to a file.
QString printDestination(const QPrinter& printer);

// `path` when no file lies there, else the first free "name (2).pdf",
// "name (3).pdf"... beside it: a print never takes another print's file.
QString freeFileName(const QString& path);

// Shows the preview of the error report and waits; the runner stands in
// for exec() in tests.
using PreviewRunner = std::function<void(QPrintPreviewDialog&)>;

// The error report's form, created on the first print and owned by the
// error list window, so that it lives as long as the window.
class ErrorReportHolder : public QObject {
    Q_OBJECT
public:
    ErrorReportHolder(const paradox::Table* tblCad, std::string supportFolder, QObject* owner);
    ~ErrorReportHolder() override;
    TFrmImprimeErros& form() { return *form_; }

private:
    std::unique_ptr<TFrmImprimeErros> form_;
};

// The holder of the window, or nullptr before its first print.
ErrorReportHolder* errorReport(errors::TFrmRelacaoErros& window);

// BitBtnImprimirClick: creates the report form once, gives it the copy as
// it stands and shows the print preview modally; printing is done from
// the preview, on `printer`.
void BitBtnImprimirClick(errors::TFrmRelacaoErros& window, const paradox::Table* tblCad,
                         const std::string& supportFolder, QPrinter& printer, store::Prompter& prompter,
                         const PreviewRunner& runner = {});

} // namespace orv::print::ui
