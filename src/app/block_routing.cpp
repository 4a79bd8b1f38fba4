#include "app/block_routing.h"

#include "paradox/names.h"

#include <cctype>
#include <string>

namespace orv::app {

namespace {

// The searched texts are plain ASCII, so ASCII upper case is enough and
// leaves the accented letters of a UTF-8 caption untouched.
std::string upper(std::string_view text) { return paradox::upperCase(text); }

std::string blockForm(int block)
{
    const std::string digits = std::to_string(block);
    return "TFrmBloco" + std::string(digits.size() < 2 ? 1 : 0, '0') + digits;
}

} // namespace

std::string formaDaLegenda(std::string_view caption)
{
    const std::string text = upper(caption);
    for (int block = 2; block <= 24; ++block) {
        char key[16];
        std::snprintf(key, sizeof key, "BLOCO %02d", block);
        if (text.find(key) == std::string::npos)
            continue;
        if (block == 9)
            return text.find("UNID") != std::string::npos ? "TFrmBloco09Unid" : "TFrmBloco09Inter";
        return blockForm(block);
    }
    if (text.find("BLOCO OBSERVA") != std::string::npos)
        return "TFrmBlocoOBS";
    return "TFrmAdvertencias";
}

DestinoErro destinoDaLinha(std::string_view line, std::string_view tipoForm)
{
    DestinoErro destino;
    if (line.size() < 7 || !std::isdigit(static_cast<unsigned char>(line[5])) ||
        !std::isdigit(static_cast<unsigned char>(line[6]))) {
        destino.conversaoInvalida = true;
        return destino;
    }
    const int block = (line[5] - '0') * 10 + (line[6] - '0');
    const std::string tag = upper(line.size() >= 9 ? line.substr(7, 2) : std::string_view{});
    const bool h = tipoForm == "H", d = tipoForm == "D", s = tipoForm == "S";
    if (!h && !d && !s)
        return destino;

    bool opens = false;
    std::string form = blockForm(block);
    switch (block) {
    case 2:
    case 3:
    case 4:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
    case 23:
    case 24:
        opens = true;
        break;
    case 5:
    case 6:
    case 11:
        opens = h || s;
        break;
    case 7:
    case 8:
    case 10:
        opens = h;
        break;
    case 12:
    case 17:
    case 19:
    case 20:
    case 21:
    case 22:
        opens = h || d;
        break;
    case 9:
        if (tag == "UN") {
            opens = h || d;
            form = "TFrmBloco09Unid";
        } else if (tag == "IN") {
            opens = h;
            form = "TFrmBloco09Inter";
        }
        break;
    default:
        break;
    }
    if (opens)
        destino.form = form;
    else if (s)
        destino.selecionaObservacoes = true;
    return destino;
}

} // namespace orv::app
