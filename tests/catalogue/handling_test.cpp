// What the catalogue says about each block beyond its items: the form types
// that offer it, the tables whose check boxes are marked on opening, the
// tree captions and error lines that lead to it, and the close order.
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::catalogue;

namespace {

// One case of the parameterised test: a form type and the exact blocks expected for it. The name
// serves as the suffix of the generated test name, so it must stay unique and hold only characters
// valid in an identifier.
struct Offer {
    const char* name;
    // Compared as a whole string: the "HD" case expects no blocks, although "H" and "D" each offer
    // many.
    const char* type;
    std::vector<std::string> classes; // in catalogue order
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const Offer& o, std::ostream* os) { *os << o.name; }

class OfferTest : public testing::TestWithParam<Offer> {};

TEST_P(OfferTest, EachFormTypeOffersItsBlocks)
{
    const Offer& o = GetParam();
    std::vector<std::string> offered;
    for (const Form& f : forms())
        if (offers(f, o.type))
            offered.push_back(f.className);
    // Vector equality checks order as well as content, so a block that is missing, added or moved
    // in the catalogue fails here.
    EXPECT_EQ(offered, o.classes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Types, OfferTest,
    testing::Values(
        Offer{"Hospital", "H", {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco05", "TFrmBloco06", "TFrmBloco07",
                    "TFrmBloco08", "TFrmBloco09Unid", "TFrmBloco09Inter", "TFrmBloco10", "TFrmBloco11",
                    "TFrmBloco12", "TFrmBloco13", "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco17",
                    "TFrmBloco18", "TFrmBloco19", "TFrmBloco20", "TFrmBloco21", "TFrmBloco22", "TFrmBloco23",
                    "TFrmBloco24", "TFrmBlocoOBS"}},
        Offer{"Diagnosis", "D", {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco09Unid", "TFrmBloco12", "TFrmBloco13",
                    "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco17", "TFrmBloco18", "TFrmBloco19",
                    "TFrmBloco20", "TFrmBloco21", "TFrmBloco22", "TFrmBloco23", "TFrmBloco24", "TFrmBlocoOBS"}},
        Offer{"Simplified", "S", {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco05", "TFrmBloco06", "TFrmBloco11",
                    "TFrmBloco13", "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco18", "TFrmBloco23",
                    "TFrmBloco24", "TFrmBlocoOBS"}},
        // The exit marker and anything else offer nothing.
        Offer{"ExitMarker", "E", {}}, Offer{"Empty", "", {}}, Offer{"TwoLetters", "HD", {}}),
    [](const testing::TestParamInfo<Offer>& i) { return std::string(i.param.name); });
// clang-format on

TEST(Handling, EveryTableWithCheckBoxesIsMarked)
{
    // A check box whose table is not marked would stay blank when never
    // touched. (A marked table without check boxes of the form costs nothing:
    // the 09 forms mark both of their tables, as the program always has.)
    for (const Form& f : forms()) {
        const std::vector<store::TableId>& marked = f.handling.markedTables;
        for (const BoundControl& c : boundControls(f)) {
            if (c.kind == Kind::Check) {
                // The check runs one way only: each check box needs its table in the list, while a
                // listed table without a check box passes.
                EXPECT_NE(std::find(marked.begin(), marked.end(), c.binding->table), marked.end())
                    << f.className << " " << c.binding->field;
            }
        }
        // A set drops duplicates, so a list naming T0511 twice would give 1 against 2.
        EXPECT_EQ(std::set<store::TableId>(marked.begin(), marked.end()).size(), marked.size())
            << f.className << " marks a table twice";
    }
}

TEST(Handling, MarkingOrderFollowsTheBindingOfTheForm)
{
    // The order counts in the comparison: T0511A before T0511 would fail.
    const std::vector<store::TableId> both = {store::TableId::T0511, store::TableId::T0511A};
    EXPECT_EQ(formOf("TFrmBloco03").handling.markedTables, std::vector<store::TableId>{store::TableId::T0104});
    EXPECT_EQ(formOf("TFrmBloco05").handling.markedTables, std::vector<store::TableId>{store::TableId::T0511});
    for (const char* c : {"TFrmBloco07", "TFrmBloco09Unid", "TFrmBloco09Inter", "TFrmBloco10"})
        EXPECT_EQ(formOf(c).handling.markedTables, both) << c;
}

TEST(Handling, CloseOrderIsTheBlocksWithInPatientBeforeUnits)
{
    std::vector<std::string> order;
    for (const Form* f : closeOrder())
        order.push_back(f->className);
    // Differs from the catalogue order, seen in the Hospital case, only in that TFrmBloco09Inter
    // comes before TFrmBloco09Unid.
    const std::vector<std::string> expected = {
        "TFrmBloco02", "TFrmBloco03", "TFrmBloco04",      "TFrmBloco05",     "TFrmBloco06",
        "TFrmBloco07", "TFrmBloco08", "TFrmBloco09Inter", "TFrmBloco09Unid", "TFrmBloco10",
        "TFrmBloco11", "TFrmBloco12", "TFrmBloco13",      "TFrmBloco14",     "TFrmBloco15",
        "TFrmBloco16", "TFrmBloco17", "TFrmBloco18",      "TFrmBloco19",     "TFrmBloco20",
        "TFrmBloco21", "TFrmBloco22", "TFrmBloco23",      "TFrmBloco24",     "TFrmBlocoOBS"};
    EXPECT_EQ(order, expected);
    // Distinct whole numbers with smallest 1 and largest n, the number of forms, must be exactly 1
    // to n. With 25 forms, a gap at 7 would push some place to 26 or force a repeat, and one of
    // the checks below would fail.
    std::set<int> places;
    for (const Form& f : forms())
        EXPECT_TRUE(places.insert(f.handling.closeOrder).second) << f.className << " shares its close place";
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), static_cast<int>(forms().size()));
}

TEST(Handling, EveryFormIsReachedByItsTreeCaptionAndItsErrorLines)
{
    for (const Form& f : forms()) {
        // A caption made of the form's keys, in lower case with words around.
        std::string caption = "ir ao";
        // A form without tree keys is expected to be found by its block alone: block "05" gives
        // the caption "ir ao bloco 05 x".
        const std::vector<std::string> keys =
            f.handling.treeKeys.empty() ? std::vector<std::string>{"BLOCO " + f.block} : f.handling.treeKeys;
        // Each key is taken by value because the loop below lowers it in place; the catalogue's
        // own keys stay as they are.
        for (std::string k : keys) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which accented letters can have where char is signed.
            for (char& c : k)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            caption += " " + k + " x";
        }
        const Form* byCaption = formForCaption(caption);
        // Comparing addresses demands this very entry of the catalogue, so a caption that another
        // form answers first also fails.
        EXPECT_EQ(byCaption, &f) << caption << " opens " << (byCaption ? byCaption->className : "nothing");

        for (const char* type : {"H", "D", "S"}) {
            const Form* byError = formForError(f.block, f.handling.errorTag, type);
            if (offers(f, type)) {
                EXPECT_EQ(byError, &f) << f.className << " " << type;
            } else {
                // Not necessarily null: where two forms share a block, the lookup may still lead
                // to the other one.
                EXPECT_NE(byError, &f) << f.className << " " << type;
            }
        }
    }
}

TEST(Handling, AnErrorLineOfASharedBlockNeedsItsTag)
{
    // Block 09 has two forms, so the tag decides, in either letter case. An empty or unknown tag
    // finds nothing instead of falling back to one of them.
    EXPECT_EQ(formForError("09", "UN", "H"), &formOf("TFrmBloco09Unid"));
    EXPECT_EQ(formForError("09", "in", "H"), &formOf("TFrmBloco09Inter"));
    EXPECT_EQ(formForError("09", "", "H"), nullptr);
    EXPECT_EQ(formForError("09", "XX", "H"), nullptr);
    // The tag matches, but type "D" does not offer the in-patient form, so the type can veto a
    // match.
    EXPECT_EQ(formForError("09", "IN", "D"), nullptr);
    // Block 05 belongs to one form, and there the tag is ignored.
    EXPECT_EQ(formForError("05", "anything", "S"), &formOf("TFrmBloco05"));
    EXPECT_EQ(formForError("25", "", "H"), nullptr);
    // Block and tag are not joined: "OB" with "S" does not reach TFrmBlocoOBS.
    EXPECT_EQ(formForError("OB", "S", "H"), nullptr);
}

TEST(Handling, UnknownClassNamesAreNotFound)
{
    // The names include the common prefix, the numbers just outside 02 to 24, and "TFrmBloco09",
    // which begins two real names; a prefix match would wrongly find a form.
    for (const char* name : {"", "TFrmBloco", "TFrmBloco01", "TFrmBloco25", "TFrmBloco09", "TFrmAdvertencias"})
        EXPECT_EQ(findForm(name), nullptr) << name;
    // Letter case is ignored, but the whole name must still match.
    EXPECT_EQ(findForm("tfrmbloco09unid"), &formOf("TFrmBloco09Unid"));
}

} // namespace
