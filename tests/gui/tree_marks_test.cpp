// The blank check boxes of a block opened for the first time are stored as
// unticked by the time the clerk can do anything else: once the form has
// been drawn, and in any case before the next block opens.
#include "testing/tree_fixture.h"

#include "paradox/table.h"
#include "ui/db_check_box.h"

#include <string>
#include <vector>

namespace orv::test {
namespace {

struct MarkWhen {
    const char* caseName;
    bool drawnFirst; // the event loop runs between the two clicks
};
void PrintTo(const MarkWhen& c, std::ostream* os) { *os << c.caseName; }

class MarksPosted : public TreeTest, public testing::WithParamInterface<MarkWhen> {
protected:
    // A click on a node handled at once, with no event between it and the
    // next one: the clerk's two quick clicks.
    void clickNow(const char* beginning)
    {
        const QModelIndex i = node(QString::fromLatin1(beginning));
        ASSERT_TRUE(i.isValid()) << beginning;
        w->TreeView1->setCurrentIndex(i);
        w->TreeView1Click();
    }
};

TEST_P(MarksPosted, BeforeTheClerkMovesOn)
{
    make("H");
    w->Preenchimento1Click();
    settle();
    clickNow("BLOCO 05");
    entry::TFrmBloco* f = block("TFrmBloco05");
    ASSERT_TRUE(f);
    std::vector<std::string> fields;
    for (ui::TDBCheckBox* c : f->findChildren<ui::TDBCheckBox*>()) {
        EXPECT_EQ(c->checkState(), Qt::Unchecked) << c->objectName().toStdString();
        fields.push_back(c->dataField().toStdString());
    }
    ASSERT_FALSE(fields.empty());
    if (GetParam().drawnFirst)
        settle();
    else
        clickNow("BLOCO 02");
    EXPECT_EQ(data->table(store::TableId::T0511).state(), paradox::State::Browse);
    Disk d = diskReport();
    for (const std::string& field : fields)
        EXPECT_EQ(d.t(store::TableId::T0511).asString(field), "F") << field;
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(When, MarksPosted,
                         testing::Values(MarkWhen{"OnceDrawn", true}, MarkWhen{"AtTheNextClick", false}),
                         [](const testing::TestParamInfo<MarkWhen>& i) { return std::string(i.param.caseName); });

} // namespace
} // namespace orv::test
