/*
 * Sends finished reports to a printer, either directly or through a modal preview, and tells the
 * user about problems met while printing. Direct print checks the printer first and reports its
 * outcome as a bool. The preview path keeps one error report form per window, found again by its
 * object name, and renders it whenever the dialog asks for a paint.
 */
#include "print/ui/print_ui.h"

#include "errors/ui/frm_relacao_erros.h"
#include "print/error_report.h"
#include "store/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace orv::print::ui {

namespace {

// Joins all problems into one warning. The closing sentence says that the print was completed, so
// call this only after report::print() has succeeded.
void tellProblems(const report::Document& doc, store::Prompter& prompter)
{
    if (doc.problems.empty())
        return;
    std::string text;
    for (const std::string& p : doc.problems)
        text += p + "\n";
    text += "A impressão foi concluída; as caixas de resposta saíram sem a marca.";
    prompter.warn(std::string("ORV 2005"), text);
}

} // namespace

bool usablePrinter(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

bool printDirect(const std::vector<report::Report*>& reports, QPrinter& printer, store::Prompter& prompter, int* pages)
{
    if (!usablePrinter(printer))
        return false;
    // This changes the caller's printer, and the setting stays after the call.
    printer.setCopyCount(1);
    report::Document doc;
    if (!report::print(reports, printer, &doc))
        return false;
    // Written only after a successful print; on false the caller's value is left as it was.
    if (pages)
        *pages = static_cast<int>(doc.pages.size());
    tellProblems(doc, prompter);
    return true;
}

QString printDestination(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

QString freeFileName(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    // Only the last suffix is split off: "a.b.pdf" gives "a.b" and ".pdf", so the first candidate
    // is "a.b (2).pdf".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

ErrorReportHolder::ErrorReportHolder(const paradox::Table* tblCad, std::string supportFolder, QObject* owner)
    : QObject(owner),
      form_(std::make_unique<TFrmImprimeErros>(std::vector<std::string>{}, tblCad, std::move(supportFolder)))
{
    // errorReport() finds the holder by this name among the window's direct children; change both
    // together.
    setObjectName(QStringLiteral("FrmImprimeErros"));
}

// Defined here because the header only forward-declares the form, and unique_ptr needs the full
// type to delete it.
ErrorReportHolder::~ErrorReportHolder() = default;

ErrorReportHolder* errorReport(errors::TFrmRelacaoErros& window)
{
    return window.findChild<ErrorReportHolder*>(QStringLiteral("FrmImprimeErros"), Qt::FindDirectChildrenOnly);
}

void BitBtnImprimirClick(errors::TFrmRelacaoErros& window, const paradox::Table* tblCad,
                         const std::string& supportFolder, QPrinter& printer, store::Prompter& prompter,
                         const PreviewRunner& runner)
{
    ErrorReportHolder* holder = errorReport(window);
    // The table and the support folder count only at this first call; later calls reuse the form
    // and refresh just its copy.
    if (!holder)
        holder = new ErrorReportHolder(tblCad, supportFolder, &window);
    holder->form().setCopy(window.copy());

    QPrintPreviewDialog preview(&printer, &window);
    preview.setWindowTitle(QStringLiteral("Relação de Erros"));
    preview.setModal(true);
    // Problems are told once per preview, not at every repaint.
    bool told = false;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        report::Document doc;
        if (report::print({&holder->form().QuickRep1()}, *target, &doc) && !told) {
            // Set before the message opens, so a repaint while it is showing does not tell the
            // problems again.
            told = !doc.problems.empty();
            tellProblems(doc, prompter);
        }
    });
    if (runner)
        runner(preview);
    else
        preview.exec();
}

} // namespace orv::print::ui
