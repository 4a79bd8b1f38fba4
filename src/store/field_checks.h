// The checks that guard single fields as a value is entered: a table of
// data (which fields, which test, which limit, which text) and the one
// routine that applies a row to a new value, asking or telling the user
// through the Prompter. The data module installs them as each table's
// validator, so a refused value never enters the field.
#pragma once

#include "paradox/table.h"
#include "store/prompter.h"
#include "store/schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

enum class Reaction {
    Confirm, // ask Yes/No; Yes accepts, No refuses
    Refuse   // tell the user, then refuse
};

enum class CheckKind {
    Above,        // value > limit
    OutsideYears, // value outside minimum..maximum
    FormTypeCode, // value outside the code range of the form type
    Cnpj          // check digits of a CNPJ
};

struct FieldCheck {
    TableId table;
    std::string_view field;
    Reaction reaction;
    CheckKind kind;
    double limit = 0;                // Above
    double minimum = 0, maximum = 0; // OutsideYears
    bool hospitalOnly = false;       // only when the form type is "H"
    std::string_view text;           // the question or the message
};

// The code range of each form type for V036A..V036J (bounds included).
struct CodeRange {
    std::string_view formType;
    double minimum, maximum;
};
const std::vector<CodeRange>& codeRanges();

extern const std::string_view kConfirmQuantityText;
extern const std::string_view kConfirmOperatorsText;

// Every check, one row per field.
const std::vector<FieldCheck>& fieldChecks();
// The row for a field of a table (case-insensitive); nullptr when none.
const FieldCheck* fieldCheckFor(TableId table, std::string_view field);

// Applies a row to a new value; true when the value may enter the field.
// A null value always passes. `formType` is the session's form type.
bool applyCheck(const FieldCheck& v, const paradox::FieldDef& field, const paradox::FieldValue& value,
                std::string_view formType, Prompter& prompter);

} // namespace orv::store
