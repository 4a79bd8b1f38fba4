// How a form names the item of a field, for messages to the clerk: the text
// beside the box as the form shows it ("Sala de Imunização"), a grid cell
// by its row and column ("Clínica Médica, Dias na Semana").
#pragma once

#include "catalogue/catalogue.h"

#include <string>
#include <string_view>

namespace orv::catalogue {

// The item's caption on `form`; "" when the form does not show the field.
std::string fieldCaption(const Form& form, std::string_view field);

// "Sala de Imunização, bloco 05" from whichever form shows the field; the
// bare field name when no form does.
std::string fieldAsShown(std::string_view field);

} // namespace orv::catalogue
