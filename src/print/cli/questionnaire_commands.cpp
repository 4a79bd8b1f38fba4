/*
 * Prints the questionnaire and the error report as PDF files, from the arguments to the exit
 * status. Wrong arguments give usageError, and failures to open, build or write give 2. The order
 * of the locals matters: the DataFolder comes first because the reports point into its module,
 * then the GuiSession, then the report, so that destruction in reverse order removes the report
 * while both still exist.
 */
#include "check/printable_copy.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "paradox/files.h"
#include "print/cli/commands.h"
#include "print/cli/gui_session.h"
#include "print/error_report.h"
#include "print/questionnaire.h"
#include "store/support_folder.h"

#include <filesystem>
#include <ostream>

namespace orv::print::cli {

namespace {

// Puts the command's name before each problem; the callers leave their exit status unchanged by
// what is told here.
void tellProblems(const report::Document& doc, const char* command, std::ostream& err)
{
    for (const std::string& p : doc.problems)
        err << command << ": " << p << "\n";
}

} // namespace

int imprime(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool blank = false;
    std::vector<std::string> positional;
    for (const std::string& a : args) {
        if (a == "--em-branco") {
            blank = true;
        } else if (!a.empty() && a[0] == '-') {
            err << "orv imprime: opção desconhecida: " << a << "\n";
            return orv::cli::usageError;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        err << (positional.empty() ? "orv imprime: indique o arquivo PDF de saída\n"
                                   : "orv imprime: argumentos demais\n");
        return orv::cli::usageError;
    }
    const std::string output = positional.back();
    // An empty string stands for a folder not named: `orv imprime saida.pdf` has one positional,
    // which is the output. The blank branch turns it into the alias DB itself, the other hands it
    // to open as it is.
    const std::string folder = positional.size() == 2 ? positional.front() : std::string();

    orv::cli::DataFolder data;
    QuestionnaireOptions options;
    options.supportFolder = orv::store::supportFolder();
    if (blank) {
        // A blank questionnaire reads no table; a folder named is still a folder.
        const std::string where = folder.empty() ? store::resolveAlias("DB") : folder;
        std::error_code ec;
        // The error code keeps a file system error from throwing; it ends in the same message as a
        // missing folder.
        if (!std::filesystem::is_directory(where, ec)) {
            err << "orv imprime: pasta de dados não encontrada: " << where << "\n";
            return 2;
        }
    } else {
        if (const paradox::Status opened = data.open(folder); !opened) {
            err << "orv imprime: " << opened.message() << "\n";
            return 2;
        }
        // Only the filled questionnaire gets a module, and data must outlive q because this is a
        // pointer into it.
        options.module = &data.module();
        options.setDescricao = true;
        options.descricao = formTypeName(data.formType());
    }

    const GuiSession gui;
    const Questionnaire q(options);
    // Building can fail by itself, so the status is looked at before the output file is touched.
    if (!q.status()) {
        err << "orv imprime: " << q.status().message() << "\n";
        return 2;
    }
    report::Document doc;
    if (const paradox::Status written = report::printToPdf(q.reports(), output, &doc); !written) {
        err << "orv imprime: " << written.message() << "\n";
        return 2;
    }
    tellProblems(doc, "orv imprime", err);
    (paradox::files::isStandardOutput(output) ? err : out)
        << "orv imprime: " << doc.pages.size() << " páginas gravadas em " << output << "\n";
    return 0;
}

int criticaPdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> rest;
    std::string pdf;
    bool wantPdf = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pdf") {
            // The value is taken as it stands, even if it begins with a dash; only a missing or
            // empty one is refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "orv critica: falta o arquivo depois de --pdf\n";
                return orv::cli::usageError;
            }
            wantPdf = true;
            pdf = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    // A PDF sent to the standard output travels alone: the list goes to the
    // standard error then.
    const bool pdfOnOut = wantPdf && paradox::files::isStandardOutput(pdf);
    // The check goes first since it rebuilds the copy read below. Its two failing codes stop here
    // without a PDF; another status is kept and returned at the end, so printing does not hide the
    // result of the check.
    const int status = orv::cli::critica(rest, pdfOnOut ? err : out, err);
    if (!wantPdf || status == 2 || status == orv::cli::usageError)
        return status;

    // The last argument that is not an option names the folder; if there is none, the empty string
    // goes to open, as in imprime.
    std::string folder;
    for (const std::string& a : rest)
        if (!a.empty() && a[0] != '-')
            folder = a;
    orv::cli::DataFolder data;
    if (const paradox::Status opened = data.open(folder); !opened) {
        err << "orv critica: " << opened.message() << "\n";
        return 2;
    }
    std::vector<std::string> copy;
    // Reads from data.path(), the folder actually opened, because the name given may be empty.
    if (const paradox::Status read = check::readPrintableCopy(data.path(), copy); !read) {
        err << "orv critica: " << read.message() << "\n";
        return 2;
    }

    // Must precede the form, whose constructor already measures text.
    const GuiSession gui;
    TFrmImprimeErros form(copy, &data.module().tblCad(), orv::store::supportFolder());
    report::Document doc;
    if (const paradox::Status written = report::printToPdf({&form.QuickRep1()}, pdf, &doc); !written) {
        err << "orv critica: " << written.message() << "\n";
        return 2;
    }
    tellProblems(doc, "orv critica", err);
    return status;
}

} // namespace orv::print::cli
