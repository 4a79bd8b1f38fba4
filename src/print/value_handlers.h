// The value handlers of the printed questionnaire: one family of two kinds,
// driven by the table of the fields that carry one on each report.
//
// Option kind (the field of a radio-group item): the box of the option whose
// value equals the text is marked; any other text marks nothing; the text
// prints unchanged. Check-box kind (the field of a check-box item): "T" marks
// the item's box; the text is emptied, so neither "T" nor "F" prints.
// Every other answer prints as its displayed value, with no handler.
#pragma once

#include "report/report.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::print {

enum class HandlerKind { None, Option, CheckBox };

// The kind of handler a field carries on a report ("TFrmRepHosp01", "V031").
HandlerKind handlerKind(std::string_view report, std::string_view field);

// Every (report, field, kind) of the table, in the table's order.
struct HandledField {
    std::string report;
    std::string field;
    HandlerKind kind;
};
const std::vector<HandledField>& handledFields();

// The handler of a field: for the option kind, the option values with the
// box beside each option's caption; for the check-box kind, one box.
report::BeforePrint optionHandler(std::vector<std::pair<std::string, report::AnswerBox*>> options);
report::BeforePrint checkBoxHandler(report::AnswerBox* box);

} // namespace orv::print
