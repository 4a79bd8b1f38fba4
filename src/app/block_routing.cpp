/*
 * Leaves both lookups to the catalogue and gives a failed one a defined result: the instructions
 * window for a caption, an empty target or a flag for an error line.
 */
#include "app/block_routing.h"

#include "catalogue/catalogue.h"

#include <cctype>
#include <string>

namespace orv::app {

std::string captionShape(std::string_view caption)
{
    const catalogue::Form* f = catalogue::formForCaption(caption);
    return f ? f->className : "TFrmAdvertencias";
}

ErrorTarget targetOfLine(std::string_view line, std::string_view formType)
{
    ErrorTarget target;
    // The size test must come first, as it guards the reads of line[5] and line[6].
    if (line.size() < 7 || !std::isdigit(static_cast<unsigned char>(line[5])) ||
        !std::isdigit(static_cast<unsigned char>(line[6]))) {
        target.invalidConversion = true;
        return target;
    }
    if (formType != "H" && formType != "D" && formType != "S")
        return target;
    // A line of 7 or 8 characters is looked up with an empty tag.
    const std::string_view tag = line.size() >= 9 ? line.substr(7, 2) : std::string_view{};
    if (const catalogue::Form* f = catalogue::formForError(line.substr(5, 2), tag, formType))
        target.form = f->className;
    else if (formType == "S")
        target.selectObservations = true;
    return target;
}

} // namespace orv::app
