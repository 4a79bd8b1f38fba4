#include "cli/commands.h"
#include "cli/data_folder.h"

#include "store/exchange.h"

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
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

} // namespace

int importa(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args.size() > 2) {
        err << (args.empty() ? "orv importa: indique o arquivo JSON\n" : "orv importa: argumentos demais\n");
        return usageError;
    }
    const std::string& file = args.back();
    std::string text;
    if (!readAll(file, text)) {
        err << "orv importa: não foi possível ler o arquivo \"" << file << "\"\n";
        return 2;
    }
    DataFolder data;
    const paradox::Status opened =
        data.open(args.size() == 2 ? args.front() : std::string(), {.needsQuestionnaire = false, .fieldChecks = false});
    if (!opened) {
        err << "orv importa: " << opened.message() << "\n";
        return 2;
    }
    if (!data.notices().empty())
        err << "orv importa: " << data.notices() << "\n";
    const paradox::Status st = store::importJson(data.module(), text);
    if (!st) {
        err << "orv importa: " << st.message() << "\n";
        return 2;
    }
    out << "Importação concluída em " << data.path() << "\n";
    return 0;
}

} // namespace orv::cli
