/*
 * Produces the delivery receipt from the command line, without the wizard. The arguments are
 * checked first, then the data folder, and only then are its tables opened; the questionnaire is
 * T_CAD's first record, whose TIPO_FORM decides the module title. The Qt application is created
 * just before receiptPdf paints and lives until the command returns. Failures reported here go to
 * err with exit code 2; success returns 0.
 */
#include "submit/receipt/recibo_cli.h"

#include "paradox/files.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "store/support_folder.h"
#include "submit/receipt/rpt_recibo.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

namespace orv::submit {

namespace {

constexpr const char* usageText = "uso: orv recibo [PASTA] SAIDA.pdf\n";

// Painting needs a GUI application; without a display, Qt's offscreen
// platform serves.
std::unique_ptr<QGuiApplication> guiApplication()
{
    // An application that already exists stays with its owner; the caller then just holds a null
    // pointer.
    if (QCoreApplication::instance())
        return nullptr;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps referring to argc and argv after construction, so they are static and
    // outlive this function.
    static int argc = 1;
    static char name[] = "orv";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int recibo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    for (const auto& a : args)
        if (!a.empty() && a[0] == '-') {
            err << "orv recibo: opção desconhecida: " << a << "\n" << usageText;
            return 2;
        }
    if (args.empty() || args.size() > 2) {
        err << "orv recibo: indique o arquivo PDF de saída\n" << usageText;
        return 2;
    }
    const std::string pdf = args.back();
    // With one argument it is the PDF and the folder comes from the "DB" alias; with two, the
    // folder comes first.
    const std::string folder = args.size() == 2 ? args.front() : store::resolveAlias("DB");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "orv recibo: pasta de dados não encontrada: " << folder << "\n";
        return 2;
    }
    store::QuietPrompter prompter;
    store::TDataModuleORV module(prompter);
    const paradox::Status opened = module.open(folder);
    if (!opened) {
        err << "orv recibo: " << opened.message() << "\n";
        return 2;
    }
    paradox::Table& cad = module.tblCad();
    if (cad.isEmpty()) {
        err << "orv recibo: não há questionário em " << folder << "\n";
        return 2;
    }
    cad.first();
    const std::string type = cad.asString("TIPO_FORM");

    const auto app = guiApplication();
    std::string error;
    if (!receiptPdf(cad, type, receiptLogo(store::supportFolder()), pdf, error)) {
        err << "orv recibo: " << error << "\n";
        return 2;
    }
    (paradox::files::isStandardOutput(pdf) ? err : out) << pdf << "\n";
    return 0;
}

cli::Command reciboCommand()
{
    return {"recibo", "escreve o recibo de entrega do disquete em PDF", "orv recibo [PASTA] SAIDA.pdf", recibo};
}

} // namespace orv::submit
