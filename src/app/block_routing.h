// Which window a tree caption or an error-list line opens, by the
// catalogue's entry of each block. Pure rules on texts, shared by the block
// tree and the error list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::app {

// The form class a tree caption opens: "TFrmBloco02" … "TFrmBloco24",
// "TFrmBloco09Unid" / "TFrmBloco09Inter", "TFrmBlocoOBS", or
// "TFrmAdvertencias" (the instructions window) for any other caption.
// The caption is compared in upper case with each form's tree keys, in
// catalogue order ("BLOCO 02" up to "BLOCO 24", then "BLOCO OBSERVA"); the
// first match wins.
std::string captionShape(std::string_view caption);

// What a double-click on an error-list line opens for the form type: the
// form of the block at positions 6 and 7 (and of the tag at 8 and 9 where
// two forms share the block) when the form type offers it.
struct ErrorTarget {
    std::optional<std::string> form; // the form class to open
    bool selectObservations = false; // simplified form: select the tree's node 18 instead
    bool invalidConversion = false;  // characters 6 and 7 are not a number
};
ErrorTarget targetOfLine(std::string_view line, std::string_view formType);

} // namespace orv::app
