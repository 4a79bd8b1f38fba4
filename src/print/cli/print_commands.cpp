/*
 * Takes each printing command from its argument list to a PDF file. The handlers sort out the
 * arguments, check or open the data folder, build a report and pass it to printToPdf, then repeat
 * on the error stream whatever problems the document gathered. ensureGuiApplication runs once the
 * data is ready and before a report is built, because painting depends on it. commandsWithPrinting
 * joins the handlers to the core command table. Status 2 covers both wrong usage and a failure to
 * read or write.
 */
#include "print/cli/print_commands.h"

#include "check/printable_copy.h"
#include "cli/commands.h"
#include "paradox/files.h"
#include "paradox/table.h"
#include "print/error_report.h"
#include "print/questionnaire.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "store/support_folder.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace orv::print::cli {

namespace {

const char* const imprimeUsage = "orv imprime [--em-branco] [PASTA] SAIDA.pdf";
const char* const criticaUsage = "orv critica [PASTA] [--assistente] [--pdf SAIDA.pdf]";

// Painting needs a QGuiApplication; without a window system, Qt's
// offscreen platform is used unless the caller chose another.
void ensureGuiApplication()
{
    // An application that already exists is kept as it is, so a second call changes neither the
    // environment nor the message handler.
    if (QGuiApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's notes about the platform (no runtime folder, no display) mean
    // nothing to a user of a command; its errors still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // locals of this call would be gone when it returns.
    static int argc = 1;
    static char name[] = "orv";
    static char* argv[] = {name, nullptr};
    // Held by a plain pointer and not deleted, so its destructor does not run among the static
    // objects torn down at exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

bool isFolder(const std::string& path)
{
    // With the error code the test does not throw on a file system error: a path that cannot be
    // examined counts as no folder.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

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
        // The option may stand anywhere among the arguments. A lone "-" begins with a dash and is
        // refused too, while an empty argument counts as positional.
        if (a == "--em-branco") {
            blank = true;
        } else if (!a.empty() && a[0] == '-') {
            err << "orv imprime: opção desconhecida: " << a << "\nuso: " << imprimeUsage << "\n";
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        err << "uso: " << imprimeUsage << "\n";
        return 2;
    }
    // The output is the last positional and the folder, if named, the first: `dados saida.pdf`
    // reads dados, while `saida.pdf` alone reads the folder behind the alias DB.
    const std::string output = positional.back();
    const std::string folder = positional.size() == 2 ? positional.front() : store::resolveAlias("DB");
    if (!isFolder(folder)) {
        err << "orv imprime: pasta de dados não encontrada: " << folder << "\n";
        return 2;
    }

    // Declared before the module that takes it, so it is destroyed after it. The module in turn
    // outlives the questionnaire, whose options point to it.
    store::QuietPrompter prompter;
    store::TDataModuleORV module(prompter);
    QuestionnaireOptions options;
    options.supportFolder = orv::store::supportFolder();
    // A blank questionnaire skips all of this, so its options carry no module and no form type;
    // the folder test above applies to it all the same.
    if (!blank) {
        const paradox::Status opened = module.open(folder);
        if (!opened) {
            err << "orv imprime: " << opened.message() << "\n";
            return 2;
        }
        // Opening can succeed on a table without records, which leaves nothing to fill the form
        // with.
        if (module.tblCad().isEmpty()) {
            err << "orv imprime: não há questionário em " << folder << "\n";
            return 2;
        }
        options.module = &module;
        options.setDescricao = true;
        options.descricao = formTypeName(module.tblCad().asString("TIPO_FORM"));
    }

    ensureGuiApplication();
    const Questionnaire q(options);
    report::Document doc;
    if (const paradox::Status written = report::printToPdf(q.reports(), output, &doc); !written) {
        err << "orv imprime: " << written.message() << "\n";
        return 2;
    }
    // Problems are told but leave the status at 0, since the file has been written. The closing
    // line moves to the error stream when the PDF itself goes to the standard output, so its text
    // does not mix with the PDF bytes.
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
        // The option and its value are kept from the core command: `dados --pdf erros.pdf
        // --assistente` leaves `dados --assistente` in rest. If --pdf is repeated, the last file
        // counts.
        if (args[i] == "--pdf") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "orv critica: falta o arquivo depois de --pdf\nuso: " << criticaUsage << "\n";
                return 2;
            }
            wantPdf = true;
            pdf = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    // The check runs first because it rebuilds the copy printed below. Status 2 ends the command
    // without a PDF; another status is held and returned after printing, so the result of the
    // check still reaches the caller.
    const int status = orv::cli::critica(rest, out, err);
    if (!wantPdf || status == 2)
        return status;

    std::string folder;
    for (const std::string& a : rest)
        if (!a.empty() && a[0] != '-')
            folder = a;
    if (folder.empty())
        folder = store::resolveAlias("DB");

    std::vector<std::string> copy;
    const paradox::Status read = check::readPrintableCopy(folder, copy);
    if (!read) {
        err << "orv critica: " << read.message() << "\n";
        return 2;
    }
    paradox::Table cad;
    // The schema supplies the file name and the expected fields; the title of the report takes
    // TIPO_FORM from this table.
    const store::TableSchema& s = store::tableSchema(store::TableId::Cad);
    const paradox::Status opened = cad.open(folder, std::string(s.fileName), &s.def.fields);
    if (!opened) {
        err << "orv critica: " << opened.message() << "\n";
        return 2;
    }

    ensureGuiApplication();
    // The form keeps the pointer to cad, which must therefore stay open until printing is done.
    TFrmImprimeErros form(copy, &cad, orv::store::supportFolder());
    report::Document doc;
    if (const paradox::Status written = report::printToPdf({&form.QuickRep1()}, pdf, &doc); !written) {
        err << "orv critica: " << written.message() << "\n";
        return 2;
    }
    tellProblems(doc, "orv critica", err);
    return status;
}

// Works on its own vector of the core commands: `critica` keeps its name and place but gets a new
// summary, usage and handler, and `imprime` goes to the end.
std::vector<orv::cli::Command> commandsWithPrinting()
{
    std::vector<orv::cli::Command> commands = orv::cli::coreCommands();
    for (orv::cli::Command& c : commands)
        if (c.name == "critica") {
            c.summary = "executa a crítica, lista os erros e, com --pdf, grava a relação de erros";
            c.usage = criticaUsage;
            c.handler = criticaPdf;
        }
    commands.push_back({"imprime", "grava o questionário (preenchido ou em branco) em PDF", imprimeUsage, imprime});
    return commands;
}

} // namespace orv::print::cli
