// LISTAGEM.CDS: what a run writes is what the error list window reads back,
// whatever the texts hold, and a damaged file is reported, not half read.
#include "check/printable_copy.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orv::check {
namespace {

namespace fs = std::filesystem;

// A fresh folder of this test's own.
fs::path tempFolder() { return paradox_test::makeTempDir(); }

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PrintableCopy, RoundTripsTextsThatNeedEscaping)
{
    const fs::path dir = tempFolder();
    const std::vector<std::string> messages{
        "Bloco03 Erro: 358– Verificar informação de prestação de serviços.",
        "Bloco24 Erro: 328A - <Outros> & \"aspas\" 'simples'",
        "Bloco24 Erro: 328A - <Outros> & \"aspas\" 'simples'",
        "duas\nlinhas\tcom tab",
        "",
    };
    ASSERT_TRUE(writePrintableCopy(dir.string(), messages));
    std::vector<std::string> back;
    ASSERT_TRUE(readPrintableCopy(dir.string(), back));
    EXPECT_EQ(back, messages);

    const std::string xml = slurp(dir / "LISTAGEM.CDS");
    EXPECT_NE(xml.find("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"MENSAGEM\" "
                       "fieldtype=\"string\" WIDTH=\""),
              std::string::npos);
    EXPECT_NE(xml.find("<ROW MENSAGEM=\"Bloco24 Erro: 328A - &lt;Outros&gt; &amp; &quot;aspas&quot;"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "LISTAGEM.CDS.tmp"));
}

TEST(PrintableCopy, RewritingReplacesTheWholeList)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(writePrintableCopy(dir.string(), {"a", "b", "c"}));
    ASSERT_TRUE(writePrintableCopy(dir.string(), {"d"}));
    std::vector<std::string> back;
    ASSERT_TRUE(readPrintableCopy(dir.string(), back));
    EXPECT_EQ(back, std::vector<std::string>{"d"});
}

TEST(PrintableCopy, AMissingFileReadsAsAnEmptyList)
{
    const fs::path dir = tempFolder();
    std::vector<std::string> back{"x"};
    ASSERT_TRUE(readPrintableCopy(dir.string(), back));
    EXPECT_TRUE(back.empty());
}

TEST(PrintableCopy, ADamagedFileIsReportedWithItsName)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(writePrintableCopy(dir.string(), {"Bloco05 Erro: 302 - a &amp; b"}));
    const std::string whole = slurp(dir / "LISTAGEM.CDS");
    for (const std::string& damaged : {whole.substr(0, whole.size() / 2), std::string("lixo"),
                                       std::string("<DATAPACKET><ROWDATA><ROW MENSAGEM=\"a &bogus; b\"/></ROWDATA>")}) {
        std::ofstream(dir / "LISTAGEM.CDS", std::ios::binary | std::ios::trunc) << damaged;
        std::vector<std::string> back;
        const paradox::Status st = readPrintableCopy(dir.string(), back);
        EXPECT_FALSE(st) << damaged;
        EXPECT_NE(st.message().find("LISTAGEM.CDS"), std::string::npos);
        EXPECT_TRUE(back.empty());
    }
}

TEST(PrintableCopy, AFolderThatCannotBeWrittenIsReported)
{
    const fs::path dir = tempFolder() / "nao-existe";
    const paradox::Status st = writePrintableCopy(dir.string(), {"a"});
    EXPECT_FALSE(st);
    EXPECT_NE(st.message().find("LISTAGEM.CDS"), std::string::npos);
}

} // namespace
} // namespace orv::check
