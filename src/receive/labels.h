// Labels for the analysts' files, taken from the block catalogue: a field's
// variable label is its block and item number with the caption the form
// shows ("05.04 Sala de Imunização"); its value labels are the radio
// group's options ("1" = "01 - Em Atividade") or, for a check box, "T"/"F".
#pragma once

#include "store/schema.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::receive {

struct FieldLabels {
    std::string label;                                       // "" when the catalogue shows no caption
    std::vector<std::pair<std::string, std::string>> values; // stored value -> its label, in form order
};

// The labels of a field of a table; an empty result for a field no form shows.
const FieldLabels& fieldLabels(store::TableId table, std::string_view field);

} // namespace orv::receive
