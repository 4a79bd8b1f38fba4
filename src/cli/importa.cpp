/*
 * Loads a JSON document into the tables of a data folder. The whole file is read into memory
 * before the folder is opened, so an unreadable file ends the run with the tables untouched. After
 * that come the opening, any repair notices and the import, and a failure at either step gives
 * status 2.
 */
#include "cli/commands.h"

#include "store/data_module.h"
#include "store/exchange.h"
#include "store/quiet_prompter.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace orv::cli {

namespace {

// "-" reads the standard input.
bool readAll(const std::string& path, std::string& text)
{
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file sets the fail bit of s, not of in, so it counts as read and importJson
    // receives an empty text.
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

} // namespace

int importa(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args.size() > 2) {
        err << "uso: orv importa [PASTA] ARQUIVO.json\n";
        return 2;
    }
    // The file is the last word in both forms; only with two words is the first one the folder.
    const std::string& file = args.back();
    std::string text;
    if (!readAll(file, text)) {
        err << "orv importa: não foi possível ler o arquivo \"" << file << "\"\n";
        return 2;
    }
    store::QuietPrompter quiet;
    store::TDataModuleORV dm(quiet);
    dm.setChecksOn(false);
    const paradox::Status opened = args.size() == 2 ? dm.open(args.front()) : dm.open();
    if (!opened) {
        err << "orv importa: " << opened.message() << "\n";
        return 2;
    }
    if (!dm.notices().empty())
        err << "orv importa: " << dm.notices() << "\n";
    const paradox::Status st = store::importJson(dm, text);
    if (!st) {
        err << "orv importa: " << st.message() << "\n";
        return 2;
    }
    out << "Importação concluída em " << dm.folder() << "\n";
    return 0;
}

} // namespace orv::cli
