#include "app/block_routing.h"

#include "catalogue/catalogue.h"

#include <cctype>
#include <string>

namespace orv::app {

std::string formaDaLegenda(std::string_view caption)
{
    const catalogue::Form* f = catalogue::formForCaption(caption);
    return f ? f->className : "TFrmAdvertencias";
}

DestinoErro destinoDaLinha(std::string_view line, std::string_view tipoForm)
{
    DestinoErro destino;
    if (line.size() < 7 || !std::isdigit(static_cast<unsigned char>(line[5])) ||
        !std::isdigit(static_cast<unsigned char>(line[6]))) {
        destino.conversaoInvalida = true;
        return destino;
    }
    if (tipoForm != "H" && tipoForm != "D" && tipoForm != "S")
        return destino;
    const std::string_view tag = line.size() >= 9 ? line.substr(7, 2) : std::string_view{};
    if (const catalogue::Form* f = catalogue::formForError(line.substr(5, 2), tag, tipoForm))
        destino.form = f->className;
    else if (tipoForm == "S")
        destino.selecionaObservacoes = true;
    return destino;
}

} // namespace orv::app
