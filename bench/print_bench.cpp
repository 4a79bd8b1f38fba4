// The cost of the printed questionnaire: the fourteen filled pages laid out
// and written to a PDF file, and the layout alone (the page model).
#include "print/questionnaire.h"
#include "report/report.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "testing/gui_app.h"
#include "testing/tables_fixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Owns the tables' folder for the length of one benchmark. Its name depends on the process alone,
// so two Folder objects alive at once would delete each other's files.
struct Folder {
    std::string path;
    Folder()
    {
        path = (fs::temp_directory_path() / ("orv-print-bench-" + std::to_string(::getpid()))).string();
        fs::remove_all(path);
        fs::create_directories(path);
        const orv::paradox::Status made = orv::check::testing::makeDataFolder(
            path, {{"TIPO_FORM", "H"}, {"V021", "HOSPITAL DE TESTE"}, {"V031", "1"}, {"V1001", "T"}, {"V0502", "3"}});
        // A constructor has no status to return, so a failure leaves by exception with the reason
        // in it.
        if (!made)
            throw std::runtime_error(made.message());
    }
    ~Folder() { fs::remove_all(path); }
};

// The options keep a pointer to the module, so the module must outlive them while they are in use.
orv::print::QuestionnaireOptions filled(const orv::store::TDataModuleORV& module)
{
    orv::print::QuestionnaireOptions o;
    o.module = &module;
    o.setDescricao = true;
    // "H" matches the TIPO_FORM that Folder writes; change both together.
    o.descricao = orv::print::formTypeName("H");
    o.supportFolder = ORV_BINARY_DIR "/share/orv2005";
    return o;
}

void BM_FilledQuestionnaireToPdf(benchmark::State& state)
{
    orv::test::guiApp();
    Folder folder;
    orv::store::QuietPrompter prompter;
    // Declared after folder and so destroyed first: the module is gone before its files are
    // deleted.
    orv::store::TDataModuleORV module(prompter);
    if (!module.open(folder.path)) {
        state.SkipWithError("tables not opened");
        return;
    }
    const std::string pdf = folder.path + "/q.pdf";
    for (auto _ : state) {
        // Built anew in each iteration, so making the questionnaire counts as well as writing it.
        const orv::print::Questionnaire q(filled(module));
        if (const orv::paradox::Status written = orv::report::printToPdf(q.reports(), pdf); !written) {
            state.SkipWithError(written.message().c_str());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(pdf));
}
BENCHMARK(BM_FilledQuestionnaireToPdf)->Unit(benchmark::kMillisecond);

// Takes the same steps as the benchmark above but stops at the page model, so the gap between the
// two figures is roughly the cost of producing the PDF.
void BM_FilledQuestionnaireLayoutOnly(benchmark::State& state)
{
    orv::test::guiApp();
    Folder folder;
    orv::store::QuietPrompter prompter;
    orv::store::TDataModuleORV module(prompter);
    if (!module.open(folder.path)) {
        state.SkipWithError("tables not opened");
        return;
    }
    for (auto _ : state) {
        const orv::print::Questionnaire q(filled(module));
        benchmark::DoNotOptimize(orv::report::layOut(q.reports()).pages.size());
    }
}
BENCHMARK(BM_FilledQuestionnaireLayoutOnly)->Unit(benchmark::kMillisecond);

} // namespace
