/*
 * Turns a form class and form type into the names of the fields to disable, plus two flags for
 * blocks 03 and 11. Most blocks take their names from kDisabled, where runs are written in short
 * form and expanded on the way out; block 13 has its own table of row starts, from which the names
 * are computed. Both tables are constant, so the result depends on the two arguments alone.
 */
#include "app/block_adjustments.h"

#include "store/field_runs.h"

#include <cstdio>
#include <initializer_list>

namespace orv::app {

namespace {

struct AdjustedLine {
    std::string_view form;
    std::string_view type;
    std::initializer_list<std::string_view> fieldNames; // names or ranges "Fa..Fb"
};

// Disabled items per form and form type, in the order the questionnaire lists them.
const AdjustedLine kDisabled[] = {
    {"TFrmBloco03", "S", {"V033", "V0318", "V0319", "V030801..V030805", "V030809..V030814", "V030822", "V030823"}},
    {"TFrmBloco03",
     "D",
     {"V033", "V030811..V030814", "V030816", "V030821", "V030822", "V030823", "V031301..V031304", "V031501..V031505",
      "V0318", "V0319"}},
    {"TFrmBloco06",
     "S",
     {"V060102..V060106", "V060109", "V060202..V060206", "V060209", "V060302..V060306", "V060309", "V060405..V060424",
      "V060433..V060436"}},
    {"TFrmBloco09Unid", "D", {"V090102..V090105"}},
    {"TFrmBloco14", "S", {"V1446..V1470"}},
    {"TFrmBloco14", "D", {"V1406..V1410", "V1416..V1420", "V1426..V1430", "V1436..V1445"}},
    {"TFrmBloco15", "D", {"V1501..V1506", "V1510..V1515"}},
    {"TFrmBloco18", "S", {"V1801", "V1803"}},
    {"TFrmBloco22", "D", {"V2201", "V2202", "V2205..V2213"}},
    {"TFrmBloco24", "S", {"V2401..V2421", "V2427..V2437"}},
    {"TFrmBloco24", "D", {"V2411", "V2412", "V2429", "V2430"}},
};

// Block 13 disables whole rows, named by their first item; a row is six
// consecutive items.
struct Block13Lines {
    std::string_view type;
    // Item numbers without the "V13" prefix: 7 stands for V13007 to V13012. The order here is the
    // order of the resulting names, and it need not ascend.
    std::initializer_list<int> firstOnes;
};
const Block13Lines kBlock13Lines[] = {
    {"S", {1, 7, 13, 19, 133, 127, 37, 43, 139, 49, 97, 61, 121, 73, 79, 85, 91, 103}},
    {"D", {19, 25, 139, 49, 55, 97, 73, 85, 103}},
};

void append(std::vector<std::string>& out, std::string_view item)
{
    // The lists are fixed and tested; a bad run would add nothing.
    (void)store::appendNames(item, out);
}

} // namespace

BlockAdjustment blockAdjustment(std::string_view formClass, std::string_view formType)
{
    BlockAdjustment adjustment;
    // The scan does not stop at a match, so several lines for the same form and type would add up.
    // Class and type must match exactly, including case.
    for (const AdjustedLine& line : kDisabled)
        if (line.form == formClass && line.type == formType)
            for (std::string_view item : line.fieldNames)
                append(adjustment.disabled, item);
    if (formClass == "TFrmBloco13")
        for (const Block13Lines& lines : kBlock13Lines)
            if (lines.type == formType)
                for (int first : lines.firstOnes)
                    for (int item = first; item < first + 6; ++item) {
                        // "V13" and three digits take 7 bytes with the terminator; the highest
                        // item in the table is 139 + 5 = 144, giving V13144.
                        char name[16];
                        std::snprintf(name, sizeof name, "V13%03d", item);
                        adjustment.disabled.emplace_back(name);
                    }
    adjustment.storeV033No = formClass == "TFrmBloco03" && formType == "S";
    adjustment.hideBlock11Panels = formClass == "TFrmBloco11" && formType == "S";
    return adjustment;
}

} // namespace orv::app
