// What a form type changes on an open block form: the items it disables,
// as lists of bound field names, and the few other adjustments (block 03's
// in-patient answer on the simplified form, block 11's panels). Data only;
// applying it to the widgets is the block tree's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

struct BlockAdjustment {
    std::vector<std::string> disabled; // bound field names, expanded
    bool storeV033No = false;          // set V033 to "2" ("02 - Sem Internação") and post
    bool hideBlock11Panels = false;    // hide Panel2 and Panel3: Panel4 moves up in their place
};

// The adjustments for a form class ("TFrmBloco13") and form type ("S").
// Blocks and form types without adjustments give an empty result.
BlockAdjustment blockAdjustment(std::string_view formClass, std::string_view formType);

} // namespace orv::app
