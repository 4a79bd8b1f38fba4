// `orv tabela`: any Paradox table printed from memory, as JSON or CSV, with
// the exit status telling read (0), refused (1) and misused (2). The folder
// it reads never changes.
#include "store/json.h"
#include "testing/cli_run.h"
#include "testing/pxlib_writer.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using orv::test::InstalledDir;
using orv::test::orvRun;
using orv::test::snapshot;
using paradox_test::PxField;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;
using paradox_test::writeWithPxlib;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// CLIENTES.DB in code page 850, keyed by CODIGO, with a memo and a date.
void writeClients(const TempDir& dir, int records = 3)
{
    const std::string error = writeWithPxlib(
        dir.file("CLIENTES.DB"),
        {{"CODIGO", pxfAlpha, 6},
         {"NOME", pxfAlpha, 30},
         {"SALDO", pxfNumber, 8},
         {"DESDE", pxfDate, 4},
         {"ATIVO", pxfLogical, 1},
         {"NOTA", pxfMemoBLOb, 15}},
        records,
        [](char* rec, int r, pxdoc_t* doc, const std::vector<int>& at) {
            const std::string code = "C" + std::to_string(100 + r);
            PX_put_data_alpha(doc, rec + at[0], 6, const_cast<char*>(code.c_str()));
            // "Conceição, \"Zé\"" in code page 850.
            const char* names[] = {"Concei\x87\xC6o, \"Z\x82\"", "Ana", "Jo\xC6o"};
            PX_put_data_alpha(doc, rec + at[1], 30, const_cast<char*>(names[r % 3]));
            if (r != 1)
                PX_put_data_double(doc, rec + at[2], 8, -2.5 * r);
            PX_put_data_long(doc, rec + at[3], 4, 732305 + r);
            PX_put_data_byte(doc, rec + at[4], 1, r % 2);
            const std::string note = "nota " + std::to_string(r) + std::string(30, '.');
            PX_put_data_blob(doc, rec + at[5], 15, const_cast<char*>(note.data()), static_cast<int>(note.size()));
        },
        850, 2, 1, dir.file("CLIENTES.MB"));
    ASSERT_EQ(error, "");
}

} // namespace

TEST(Tabela, JsonGivesTheHeaderAndTypedRecords)
{
    TempDir dir;
    writeClients(dir);
    const auto before = snapshot(dir.path);
    const auto r = orvRun({"tabela", dir.file("CLIENTES.DB")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(snapshot(dir.path), before);
    std::string error;
    const auto doc = orv::json::parse(r.out, error);
    ASSERT_TRUE(doc) << error << "\n" << r.out;
    auto member = [](const orv::json::Value& v, const std::string& name) -> const orv::json::Value& {
        for (const auto& [k, m] : v.members)
            if (k == name)
                return m;
        static const orv::json::Value none;
        ADD_FAILURE() << "no member " << name;
        return none;
    };
    EXPECT_EQ(member(*doc, "arquivo").text, "CLIENTES.DB");
    EXPECT_EQ(member(*doc, "pagina_de_codigo").number, 850);
    EXPECT_EQ(member(*doc, "tamanho_do_bloco").number, 2048);
    ASSERT_EQ(member(*doc, "chave").items.size(), 1u);
    EXPECT_EQ(member(*doc, "chave").items[0].text, "CODIGO");
    const auto& fields = member(*doc, "campos").items;
    ASSERT_EQ(fields.size(), 6u);
    const char* types[] = {"A6", "A30", "N", "D", "L", "M"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(member(fields[i], "tipo").text, types[i]) << i;
    const auto& records = member(*doc, "registros").items;
    ASSERT_EQ(records.size(), 3u);
    using K = orv::json::Value::Kind;
    EXPECT_EQ(member(records[0], "NOME").text, "Conceição, \"Zé\"");
    EXPECT_EQ(member(records[2], "NOME").text, "João");
    EXPECT_EQ(member(records[1], "SALDO").kind, K::Null);
    EXPECT_EQ(member(records[2], "SALDO").number, -5);
    EXPECT_EQ(member(records[0], "DESDE").text, "2005-12-25");
    EXPECT_EQ(member(records[1], "ATIVO").kind, K::Bool);
    EXPECT_TRUE(member(records[1], "ATIVO").boolean);
    EXPECT_EQ(member(records[2], "NOTA").text, "nota 2" + std::string(30, '.'));
}

TEST(Tabela, CsvFollowsRfc4180)
{
    TempDir dir;
    writeClients(dir);
    const auto r = orvRun({"tabela", "--csv", dir.file("clientes.db")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dots(30, '.');
    EXPECT_EQ(r.out, "CODIGO,NOME,SALDO,DESDE,ATIVO,NOTA\r\n"
                     "C100,\"Conceição, \"\"Zé\"\"\",0,2005-12-25,false,nota 0" +
                         dots +
                         "\r\n"
                         "C101,Ana,,2005-12-26,true,nota 1" +
                         dots +
                         "\r\n"
                         "C102,João,-5,2005-12-27,false,nota 2" +
                         dots + "\r\n");
}

// A text of a foreign table that a spreadsheet would run as a formula gets
// an apostrophe; a negative number is left alone.
TEST(Tabela, CsvKeepsATextFromBecomingAFormula)
{
    TempDir dir;
    const std::string error = writeWithPxlib(
        dir.file("F.DB"), {{"NOME", pxfAlpha, 40}, {"SALDO", pxfNumber, 8}}, 5,
        [](char* rec, int r, pxdoc_t* doc, const std::vector<int>& at) {
            const char* names[] = {"=HYPERLINK(\"http://x\")", "+1", "-2", "@SUM(A1)", "Ana"};
            PX_put_data_alpha(doc, rec + at[0], 40, const_cast<char*>(names[r]));
            PX_put_data_double(doc, rec + at[1], 8, -5.0 * r);
        },
        850, 2, 0);
    ASSERT_EQ(error, "");
    const auto r = orvRun({"tabela", "--csv", dir.file("F.DB")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "NOME,SALDO\r\n"
                     "\"'=HYPERLINK(\"\"http://x\"\")\",0\r\n"
                     "'+1,-5\r\n"
                     "'-2,-10\r\n"
                     "'@SUM(A1),-15\r\n"
                     "Ana,-20\r\n");
}

// Our own installed table reads too, as any other.
TEST(Tabela, ReadsTheProgramsOwnTables)
{
    InstalledDir dir;
    const auto before = snapshot(dir.path);
    const auto r = orvRun({"tabela", dir.file("T_CAD.DB")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\"chave\": [\"NUMCAD\"]")) << r.out;
    EXPECT_TRUE(contains(r.out, "\"registros\": []")) << r.out;
    EXPECT_EQ(snapshot(dir.path), before);
}

TEST(Tabela, RefusalsAndMisuse)
{
    TempDir dir;
    writeClients(dir);
    // A primary index of the same table with one record more: stale.
    {
        TempDir other;
        writeClients(other, 4);
        writeBytes(dir.file("VELHO.DB"), readBytes(dir.file("CLIENTES.DB")));
        writeBytes(dir.file("VELHO.MB"), readBytes(dir.file("CLIENTES.MB")));
        writeBytes(dir.file("VELHO.PX"), readBytes(other.file("CLIENTES.PX")));
    }
    ASSERT_EQ(mkfifo(dir.file("FILA.DB").c_str(), 0600), 0);
    const std::string error = writeWithPxlib(
        dir.file("SECRETO.DB"), {{"NOME", pxfAlpha, 10}}, 1,
        [](char* rec, int, pxdoc_t* doc, const std::vector<int>& at) {
            PX_put_data_alpha(doc, rec + at[0], 10, const_cast<char*>("x"));
        },
        1252, 2, 0, {}, "senha");
    ASSERT_EQ(error, "");
    const auto before = snapshot(dir.path);
    const struct {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> inError;
    } cases[] = {
        {{"tabela", dir.file("NADA.DB")}, 1, {"NADA.DB", "não foi encontrado"}},
        {{"tabela", dir.file("VELHO.DB")}, 1, {"VELHO.PX", "desatualizado"}},
        {{"tabela", dir.file("FILA.DB")}, 1, {"FILA.DB", "não é um arquivo comum"}},
        {{"tabela", dir.file("SECRETO.DB")}, 1, {"SECRETO.DB", "protegida por senha"}},
        {{"tabela"}, 2, {"uso: orv tabela"}},
        {{"tabela", "--csv"}, 2, {"uso: orv tabela"}},
        {{"tabela", dir.file("CLIENTES.DB"), dir.file("VELHO.DB")}, 2, {"uso: orv tabela"}},
        {{"tabela", "--xml", dir.file("CLIENTES.DB")}, 2, {"--xml", "uso: orv tabela"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto r = orvRun(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        for (const auto& part : c.inError)
            EXPECT_TRUE(contains(r.err, part)) << r.err;
    }
    EXPECT_EQ(snapshot(dir.path), before);
}
