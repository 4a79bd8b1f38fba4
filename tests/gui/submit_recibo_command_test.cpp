// `orv recibo`: the delivery receipt as a PDF from the command line, in
// process and as the installed program without a display.
#include "testing/cli_run.h"
#include "testing/gui_app.h"
#include "testing/pdf_tools.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using orv::test::capture;
using orv::test::folded;
using orv::test::shellQuote;
using paradox_test::TempDir;

using orv::test::Outcome;

// Puts the subcommand in front, so a test lists just what follows it. The vector is taken by
// value, which leaves the caller's own arguments unchanged.
Outcome recibo(std::vector<std::string> args)
{
    args.insert(args.begin(), "recibo");
    return orv::test::orvRun(args);
}

TEST(ReciboCommand, WritesTheReceiptOfTheQuestionnaire)
{
    // Needed where the command runs inside this process; the last test starts a separate program
    // and does without it.
    orv::test::guiApp();
    TempDir tmp;
    ASSERT_TRUE(orv::check::testing::makeDataFolder(
        tmp.path, {{"TIPO_FORM", "D"}, {"NUMCAD", "0211000007"}, {"V021", "Clínica Boa Vista"}}));
    const std::string pdf = tmp.file("recibo.pdf");
    const Outcome o = recibo({tmp.path, pdf});
    ASSERT_EQ(o.status, 0) << o.err;
    // Standard output carries the path of the written file and nothing more, so a script can use
    // it directly.
    EXPECT_EQ(o.out, pdf + "\n");
    EXPECT_EQ(orv::test::pdfInfo(pdf).pages, 1);
    const std::string text = folded(orv::test::pdfText(pdf));
    for (const char* piece : {"PROTOCOLO DE ENTREGA DE DISQUETE", "Módulo Diagnose / Terapia", "0211000007",
                              "Clínica Boa Vista", "PREENCHIMENTO EXCLUSIVO DO ZOLT"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << " in " << text;
}

TEST(ReciboCommand, RefusesWhatItCannotDo)
{
    orv::test::guiApp();
    TempDir tmp;
    fs::create_directories(tmp.file("vazia"));
    fs::create_directories(tmp.file("dados"));
    ASSERT_TRUE(orv::check::testing::makeDataFolder(tmp.file("dados"), {{"TIPO_FORM", "S"}}));
    // "vazia" exists but holds no tables, and "nao-existe" is never created. The last case has
    // good data, so only its output path can be the reason for refusing.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"no output named", {}},
        {"a missing data folder", {tmp.file("nao-existe"), tmp.file("r.pdf")}},
        {"a folder without tables", {tmp.file("vazia"), tmp.file("r.pdf")}},
        {"an output that cannot be written", {tmp.file("dados"), tmp.file("nao-existe/r.pdf")}},
    };
    for (const auto& [what, args] : cases) {
        const Outcome o = recibo(args);
        EXPECT_EQ(o.status, 2) << what;
        EXPECT_FALSE(o.err.empty()) << what;
    }
    // Two of the cases name this file, and neither may leave even a partial one behind.
    EXPECT_FALSE(fs::exists(tmp.file("r.pdf")));
}

TEST(ReciboCommand, RunsAsAProgramWithoutADisplay)
{
    const std::string orv = std::string(ORV_BINARY_DIR) + "/bin/orv";
    // The program may not have been built along with the tests; that skips the test and does not
    // fail it.
    if (!fs::exists(orv))
        GTEST_SKIP() << orv << " não foi construído";
    TempDir tmp;
    fs::create_directories(tmp.file("dados"));
    ASSERT_TRUE(orv::check::testing::makeDataFolder(tmp.file("dados"), {{"TIPO_FORM", "H"}}));
    int status = -1;
    // Removes the display and platform variables, so the program cannot lean on those of the test
    // run. The paths pass through a shell, hence the quoting.
    capture("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " + shellQuote(orv) + " recibo " +
                shellQuote(tmp.file("dados")) + " " + shellQuote(tmp.file("r.pdf")) + " 2>/dev/null",
            &status);
    // `status` is the raw wait status. WEXITSTATUS means something only after a normal exit, so a
    // program ended by a signal stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(folded(orv::test::pdfText(tmp.file("r.pdf"))).find("Módulo Ambulatorial / Hospitalar"),
              std::string::npos);
}

} // namespace
