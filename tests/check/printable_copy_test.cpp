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

// Reads in binary, so the checks below see the bytes the writer put on disk. A file that cannot be
// opened gives an empty string, which then fails the comparison in the calling test.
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
    // The repeated message shows that equal texts stay separate records, and the empty one that a
    // blank text still gets a record. Line break, tab, quotes and the non-ASCII letters must come
    // back unchanged.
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

    // One record per message, its one field named as the table's.
    const std::string doc = slurp(dir / "LISTAGEM.CDS");
    // Searching backwards from position 0 can match only at the very start, so 0 means the
    // document begins with this text; a match further in would give npos.
    EXPECT_EQ(doc.rfind("{\"LISTAGEM\": [", 0), 0u) << doc;
    // Quotes are escaped with a backslash while <, > and & stay as they are: the escaping is that
    // of JSON, not of XML.
    EXPECT_NE(doc.find("{\"MENSAGEM\": \"Bloco24 Erro: 328A - <Outros> & \\\"aspas\\\" 'simples'\"}"),
              std::string::npos)
        << doc;
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "LISTAGEM.CDS"); // no temporary file left behind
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
    // Starts with an entry, so a read that leaves the caller's vector untouched on a missing file
    // fails the test.
    std::vector<std::string> back{"x"};
    ASSERT_TRUE(readPrintableCopy(dir.string(), back));
    EXPECT_TRUE(back.empty());
}

TEST(PrintableCopy, ADamagedFileIsReportedWithItsName)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(writePrintableCopy(dir.string(), {"Bloco05 Erro: 302 - a &amp; b"}));
    const std::string whole = slurp(dir / "LISTAGEM.CDS");
    // The damage ranges from bytes that are no JSON (a document cut in half, plain text, XML) to
    // valid JSON of the wrong shape: a number as message, an extra field, another table name, a
    // bare array. The last case is a file of zero bytes, which is damage, whereas an absent file
    // is an empty list.
    for (const std::string& damaged : {whole.substr(0, whole.size() / 2), std::string("lixo"),
                                       std::string("<DATAPACKET><ROWDATA><ROW MENSAGEM=\"a &bogus; b\"/></ROWDATA>"),
                                       std::string("{\"LISTAGEM\": [{\"MENSAGEM\": 5}]}"),
                                       std::string("{\"LISTAGEM\": [{\"MENSAGEM\": \"a\", \"OUTRO\": \"b\"}]}"),
                                       std::string("{\"OUTRA\": []}"), std::string("[]"), std::string()}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the read opens the file.
        std::ofstream(dir / "LISTAGEM.CDS", std::ios::binary | std::ios::trunc) << damaged;
        std::vector<std::string> back;
        const paradox::Status st = readPrintableCopy(dir.string(), back);
        EXPECT_FALSE(st) << damaged;
        EXPECT_NE(st.message().find("LISTAGEM.CDS"), std::string::npos);
        EXPECT_TRUE(back.empty());
    }
}

TEST(PrintableCopy, AFolderThatCannotBeWrittenIsReportedInPortuguese)
{
    // The parent exists but this folder does not, so the writer has to fail instead of creating
    // it.
    const fs::path dir = tempFolder() / "nao-existe";
    const paradox::Status st = writePrintableCopy(dir.string(), {"a"});
    EXPECT_FALSE(st);
    EXPECT_NE(st.message().find("LISTAGEM.CDS"), std::string::npos);
    EXPECT_NE(st.message().find("arquivo ou pasta inexistente"), std::string::npos) << st.message();
    EXPECT_EQ(st.message().find("No such file"), std::string::npos) << st.message();
}

TEST(PrintableCopy, ADamagedCopySetAsideLeavesAMissingCopyBehind)
{
    const fs::path dir = tempFolder();
    std::ofstream(dir / "LISTAGEM.CDS", std::ios::binary) << "lixo";
    // A copy set aside earlier already holds the target name; the newer damaged file must replace
    // it, which the slurp after the call confirms.
    std::ofstream(dir / "LISTAGEM.CDS.danificado", std::ios::binary) << "mais antigo";
    std::vector<std::string> back;
    ASSERT_EQ(readPrintableCopy(dir.string(), back).code(), paradox::Status::Code::Corrupt);
    ASSERT_TRUE(setAsideDamagedCopy(dir.string()));
    EXPECT_EQ(slurp(dir / "LISTAGEM.CDS.danificado"), "lixo");
    EXPECT_FALSE(fs::exists(dir / "LISTAGEM.CDS"));
    EXPECT_TRUE(readPrintableCopy(dir.string(), back));
    EXPECT_TRUE(back.empty());
}

} // namespace
} // namespace orv::check
