// relatorio.html opened in a real browser (headless Chromium): it renders,
// every chart is painted, the console stays clean, no request leaves the
// page, and its figures are those of resumo.csv from the same run.
#include "receive/html_report.h"
#include "testing/cli_run.h"
#include "testing/lote_outputs.h"
#include "testing/received_archives.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;
using orv::test::Answers;
using orv::test::orvRun;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

TEST(EscapeHtml, LeavesNoMarkupOrAttributeBreakOut)
{
    // The ampersand has to be replaced before, or together with, the other characters. Replaced
    // last, it would turn the &lt; already written into &amp;lt;.
    EXPECT_EQ(orv::receive::escapeHtml("<script>alert('x')</script> & \"y\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;y&quot;");
    // Accented letters are UTF-8 bytes outside ASCII and go through unchanged.
    EXPECT_EQ(orv::receive::escapeHtml("São José"), "São José");
}

// Counts of resumo.csv (the RFC 4180 files as the CSV output writes them).
std::map<std::string, std::size_t> summaryCounts(const std::string& path)
{
    const std::vector<orv::test::Row> rows = orv::test::parseCsv(readBytes(path));
    // The first row is the header and is not counted, so the file must have at least that row.
    std::map<std::string, std::size_t> n{{"lidos", rows.size() - 1}};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // Each comparison adds 0 or 1, and [] creates the key even when it adds 0, so a count of
        // zero is still compared with the page. The columns are taken by position: one inserted
        // before them in resumo.csv would shift 6, 9 and 10. The keys are also the ends of the
        // page's total- ids.
        n["sem-erros"] += r.at(6) == "ok";
        n["com-erros"] += r.at(6) == "erros";
        n["recusados"] += r.at(6) == "recusado";
        n["duplicados"] += r.at(9) == "duplicado";
        n["vigentes"] += r.at(10) == "vigente";
    }
    return n;
}

// Added to a copy of the page: once it has run, what a reader would see is
// put into the page itself, for --dump-dom to carry out.
constexpr const char* probe = R"(<script>
window.addEventListener('load', function () {
  var out = {canvases: {}, totals: {}, rows: 0};
  document.querySelectorAll('canvas').forEach(function (c) {
    var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, painted = 0;
    for (var i = 3; i < d.length; i += 4) if (d[i] !== 0) painted++;
    out.canvases[c.id] = painted;
  });
  document.querySelectorAll('[id^="total-"]').forEach(function (e) { out.totals[e.id.substring(6)] = Number(e.textContent); });
  out.rows = document.querySelectorAll('#estabelecimentos tbody tr').length;
  var pre = document.createElement('pre');
  pre.id = 'sonda';
  pre.textContent = 'SONDA' + JSON.stringify(out) + 'SONDA';
  document.body.appendChild(pre);
});
</script>)";

// The shell's own lookup is used, and its exit status is 0 just when the command is found.
bool haveChromium() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

// Builds a shell command whose messages go to log, leaving standard output for the caller to
// redirect. The profile folder is named after the log, so two calls with different logs do not
// share browser state. The arguments are not quoted here and must be words the shell takes as they
// stand.
std::string chromium(const std::string& args, const std::string& log)
{
    return "chromium --headless --no-sandbox --disable-gpu --no-first-run --no-default-browser-check "
           "--user-data-dir=" +
           log + ".profile --enable-logging=stderr --v=0 --virtual-time-budget=10000 " + args + " 2>" + log;
}

TEST(HtmlReport, RendersInABrowserWithEveryChartPaintedAndTheFiguresOfTheSummary)
{
    // Without the browser the whole test is skipped, including the checks on the page's text.
    if (!haveChromium())
        GTEST_SKIP() << "chromium is not installed";
    TempDir work;
    const std::string in = work.file("recebidos");
    // Writes one questionnaire and zips it into the input folder under the given name; the
    // unpacked tables go to a folder of their own outside it.
    auto put = [&](const std::string& name, Answers a) {
        const std::string folder = work.file("t-" + name);
        orv::test::writeQuestionnaire(folder, a);
        fs::create_directories(in);
        writeBytes(in + "/" + name, orv::test::zipFiles(orv::test::tableFiles(folder)));
    };
    Answers h = orv::test::identified("H", "0000000001");
    h["V0501"] = "12";
    put("HOSP_1.zip", h);
    // A copy, so both archives have the same identification and are counted as duplicates of each
    // other.
    Answers h2 = h;
    h2["V021"] = "<script>alert('x')</script> & \"Hospital\""; // the current one of its NUMCAD, shown
    put("HOSP_2.zip", h2);
    Answers d = orv::test::identified("D", "0000000002");
    d["V036A"] = "2.5";
    put("DIAG_1.zip", d);
    Answers s = orv::test::identified("S", "0000000003");
    s["V031"] = "3";
    put("SIMP_1.zip", s);
    // Starts like a zip but is none, and carries markup, to see that nothing of a refused file
    // reaches the page as an element.
    writeBytes(in + "/ruim.zip", "PK <b>não</b> é zip");

    const std::string csv = work.file("csv"), rel = work.file("rel");
    const auto r = orvRun({"lote", "--csv", csv, "--relatorio", rel, in});
    // One archive is refused on purpose, so the status need not be 0; just 2 ends the test here.
    ASSERT_NE(r.status, 2) << r.err;
    const std::string page = readBytes(rel + "/relatorio.html");

    // Outside text only ever as text.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Hospital&quot;"),
              std::string::npos);
    EXPECT_EQ(page.find("<b>não</b>"), std::string::npos) << page.substr(page.find("Estabelecimentos com"), 1500);
    // Nothing to fetch: no element names a source or a link, and the page forbids any.
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(<[a-z]+[^>]*\s(src|href)\s*=)", std::regex::icase)));
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);

    std::string probed = page;
    // The probe goes before the last closing body tag of a copy. The report itself stays as
    // written and is the one pictured at the end.
    probed.insert(probed.rfind("</body>"), probe);
    writeBytes(work.file("sonda.html"), probed);
    const std::string log = work.file("chromium.log");
    ASSERT_EQ(
        std::system(
            (chromium("--dump-dom file://" + work.file("sonda.html"), log) + " >" + work.file("dom.html")).c_str()),
        0)
        << readBytes(log);
    const std::string dom = readBytes(work.file("dom.html"));
    // The brace in the search matters: the probe's own source also contains the marker word, but
    // followed by a quote, so just the text it wrote at run time matches.
    const auto a = dom.find("SONDA{"), b = dom.rfind("}SONDA");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos) << dom.substr(0, 2000) << readBytes(log);
    // Skips the five letters of the marker and keeps both braces, b being the position of the
    // closing one.
    const std::string json = dom.substr(a + 5, b + 1 - (a + 5));

    // Every chart canvas painted.
    const std::regex canvas("\"(grafico-[^\"]+)\":([0-9]+)");
    std::size_t charts = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), canvas); it != std::sregex_iterator(); ++it) {
        ++charts;
        // The number is the count of pixels that are not fully transparent, so a canvas that
        // exists but was never drawn on gives 0.
        EXPECT_GT(std::stoul((*it)[2].str()), 0u) << (*it)[1].str();
    }
    EXPECT_GE(charts, 4u) << json; // totals, rules, blocks, histogram

    // The figures of the page are those of resumo.csv.
    const auto expected = summaryCounts(csv + "/resumo.csv");
    // Two HOSP archives, one DIAG, one SIMP and the broken file make five.
    EXPECT_EQ(expected.at("lidos"), 5u);
    EXPECT_EQ(expected.at("recusados"), 1u);
    // Both archives of the repeated establishment are counted, not just the older one.
    EXPECT_EQ(expected.at("duplicados"), 2u);
    for (const auto& [name, count] : expected) {
        const std::regex total("\"" + name + "\":([0-9]+)");
        std::smatch m;
        // The match keeps iterators into json, which must stay alive and unchanged while m is
        // read. ASSERT is needed because the next line uses the captured number.
        ASSERT_TRUE(std::regex_search(json, m, total)) << name << json;
        EXPECT_EQ(std::stoul(m[1].str()), count) << name;
    }

    // The console stays clean.
    const std::string messages = readBytes(log);
    for (const char* bad : {"Uncaught", "Refused to", "ERR_", "SyntaxError", "TypeError", "ReferenceError"})
        EXPECT_EQ(messages.find(bad), std::string::npos) << bad << "\n" << messages;
    const std::regex consoleError(R"(CONSOLE\(\d+\)|console\.error|:ERROR:CONSOLE)");
    EXPECT_FALSE(std::regex_search(messages, consoleError)) << messages;

    // A picture for a person to look at.
    const std::string shots = std::string(ORV_BINARY_DIR) + "/screenshots";
    fs::create_directories(shots);
    // Removed first, so that the size checked below cannot be that of a picture from an earlier
    // run.
    fs::remove(shots + "/relatorio.png");
    ASSERT_EQ(std::system((chromium("--window-size=1100,3200 --screenshot=" + shots + "/relatorio.png file://" + rel +
                                        "/relatorio.html",
                                    work.file("shot.log")) +
                           " >/dev/null")
                              .c_str()),
              0)
        << readBytes(work.file("shot.log"));
    // A missing file makes file_size throw, and a very small one fails the comparison.
    EXPECT_GT(fs::file_size(shots + "/relatorio.png"), 10000u);
}

} // namespace
