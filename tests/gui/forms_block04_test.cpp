// Block 04's button "Copia dados dos Blocos 02 e 03" through the real form:
// what the boxes show at once, what stays, what reaches the file and when.
#include "testing/forms_test_fixture.h"

#include "ui/db_combo_box.h"
#include "ui/db_edit.h"
#include "ui/db_radio_group.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

using forms_test::onDisk;
using orv::paradox::State;
using orv::store::TableId;
using orv::ui::TDBComboBox;
using orv::ui::TDBEdit;
using orv::ui::TDBRadioGroup;

// Presses the copy button of block 04 on the real form and follows the data from the boxes to the
// table and on to the file. The fixture first stores a full block 02 row in Cad and a T0104 row,
// which holds the fields of both blocks 03 and 04. Tests that need other source data change the
// stored rows before they open the form. After the click they compare three places: the text in
// the boxes, the state of the table, and the file, which gets the copy only once the block is
// left. Derived fixtures repeat the click for different house numbers and area codes.
struct Block04 : forms_test::BlockForm {
    void SetUp() override
    {
        forms_test::BlockForm::SetUp();
        stored(TableId::Cad, {{"V021", "Hospital São José"},
                              {"V022", "Associação Beneficente São José"},
                              {"V023", "Rua das Flores"},
                              {"V024", "123"},
                              {"V025", "Sala 2"},
                              {"V026", "Centro"},
                              {"V027", "01310100"},
                              {"V028", "11222333000181"},
                              {"V029DDD", "11"},
                              {"V029TEL", "32221111"},
                              {"V0210DDD", "21"},
                              {"V0210TEL", "32222222"},
                              {"V0211", "São Paulo"},
                              {"V0212", "contato@hsj.org.br"}});
        // These earlier values differ from their sources wherever the copy should show: V044 is 77
        // against 123 in V024, and V0414 is 1 against 4 in V032. V048 and V0410 are here to prove
        // that the copy leaves them alone.
        stored(TableId::T0104, {{"V032", "4"},
                                {"V044", "77"},
                                {"V048", "SP"},
                                {"V0410", "07"},
                                {"V041", "Mantenedora Antiga"},
                                {"V0414", "1"}});
    }

    // A missing button is recorded as a non-fatal failure and null is returned, because the ASSERT
    // macros work only in functions that return void.
    QPushButton* copyButton()
    {
        auto* b = form ? form->findChild<QPushButton*>(QStringLiteral("SpeedButton1")) : nullptr;
        if (!b)
            ADD_FAILURE() << "no SpeedButton1";
        return b;
    }

    // Reads the text on screen, which can be ahead of the file as long as the record is in edit.
    QString shown(const char* name) { return box<TDBEdit>(name)->text(); }

    void setCad(const char* field, const char* value) { stored(TableId::Cad, {{field, value}}); }
};

TEST_F(Block04, ButtonStandsUnderItsTextWithItsCaption)
{
    ASSERT_TRUE(open("TFrmBloco04"));
    QPushButton* b = copyButton();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), QStringLiteral("Copia dados dos Blocos 02 e 03"));
    QLabel* note = nullptr;
    // The label is found by its full text, so a change of wording fails the test at the assertion
    // below.
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Se a Mantenedora for o próprio estabelecimento, clique no botão abaixo:"))
            note = l;
    ASSERT_TRUE(note);
    // Both positions are brought into the form's coordinates, since the label and the button may
    // have different parents.
    const QPoint noteAt = note->mapTo(form, QPoint(0, 0));
    const QPoint buttonAt = b->mapTo(form, QPoint(0, 0));
    // One pixel of overlap is allowed: a label at y 100 with height 20 accepts a button from y 119
    // down.
    EXPECT_GE(buttonAt.y(), noteAt.y() + note->height() - 1);
    // Right of the boxes of the identification.
    EXPECT_GT(buttonAt.x(), box<TDBEdit>("V041")->mapTo(form, QPoint(0, 0)).x());
}

// What a control paints of its own, children and background left out, on a
// sheet of one colour: true when it leaves the sheet as it was.
bool drawsNothingOfItsOwn(QWidget* w)
{
    QImage sheet(w->size(), QImage::Format_ARGB32);
    sheet.fill(Qt::magenta);
    // Empty flags switch off the defaults, which would paint the window background and the
    // children as well.
    w->render(&sheet, QPoint(), QRegion(), QWidget::RenderFlags());
    // A single pixel of another colour is enough to say that the control painted something.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixelColor(x, y) != QColor(Qt::magenta))
                return false;
    return true;
}

TEST_F(Block04, Item14DrawsNoFrameInsideItsGroupBox)
{
    ASSERT_TRUE(open("TFrmBloco04"));
    // Fetched before the local variable box is declared below, which hides the fixture's box() for
    // the rest of the test.
    auto* sphere = box<orv::ui::TDBRadioGroup>("V0414");
    ASSERT_TRUE(sphere);
    EXPECT_TRUE(drawsNothingOfItsOwn(sphere));
    // Its group box, captioned, still draws its frame.
    auto* box = qobject_cast<QGroupBox*>(sphere->parentWidget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), QStringLiteral("14 - Esfera Administrativa"));
    // This also shows that the helper can detect painting, so the true result for the radio group
    // means something.
    EXPECT_FALSE(drawsNothingOfItsOwn(box));
}

TEST_F(Block04, CopyFillsTheBoxesAtOnceAndLeavesStateAndDistrict)
{
    ASSERT_TRUE(open("TFrmBloco04"));
    QTest::mouseClick(copyButton(), Qt::LeftButton);

    // V0410 stands apart in this table: its 07 is block 04's own earlier value, which has to come
    // through the copy unchanged. The two telephones have different area codes and numbers, so
    // swapping them would show.
    const std::pair<const char*, const char*> expected[] = {
        {"V041", "Hospital São José"},
        {"V042", "Associação Beneficente São José"},
        {"V043", "Rua das Flores"},
        {"V044", "123"},
        {"V045", "Sala 2"},
        {"V046", "Centro"},
        {"V047", "01310100"},
        {"V049", "São Paulo"},
        {"V0410", "07"},
        {"V0411", "11222333000181"},
        {"V0412DDD", "11"},
        {"V0412TEL", "32221111"},
        {"V0413DDD", "21"},
        {"V0413TEL", "32222222"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(shown(name).toStdString(), value) << name;
    // The state sits in a combo box, so shown(), which looks for an edit, cannot read it.
    EXPECT_EQ(box<TDBComboBox>("V048")->currentText(), QStringLiteral("SP"));
    // The sphere comes from block 03 of the same record.
    EXPECT_EQ(box<TDBRadioGroup>("V0414")->value(), QStringLiteral("4"));
    EXPECT_TRUE(prompter.shown.empty());
    // The e-mail has no place in block 04.
    for (const auto& f : table(TableId::T0104).fields())
        EXPECT_NE(table(TableId::T0104).asString(f.name), "contato@hsj.org.br") << f.name;
}

TEST_F(Block04, CopyIsLeftInEditAndReachesTheFileWhenTheBlockIsLeft)
{
    ASSERT_TRUE(open("TFrmBloco04"));
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    // The copy fills the record without posting it, so the file still has the old name at this
    // point.
    EXPECT_EQ(table(TableId::T0104).state(), State::Edit);
    EXPECT_EQ(onDisk(dir.path, TableId::T0104, "V041"), "Mantenedora Antiga");
    // Leaving the block is what posts the record; the checks after it read the file again, kept
    // fields included.
    leaveBlock();
    EXPECT_EQ(onDisk(dir.path, TableId::T0104, "V041"), "Hospital São José");
    EXPECT_EQ(onDisk(dir.path, TableId::T0104, "V0414"), "4");
    EXPECT_EQ(onDisk(dir.path, TableId::T0104, "V0410"), "07");
    EXPECT_EQ(onDisk(dir.path, TableId::T0104, "V048"), "SP");
    // Block 02 itself is not touched.
    EXPECT_EQ(table(TableId::Cad).state(), State::Browse);
}

struct NumberCase {
    const char* name;
    const char* v024; // nullptr: blank
    const char* v044; // block 04's number afterwards
};

// Must stay in the namespace of NumberCase for GoogleTest to find it; failures then print the
// case's name.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// Deriving from Block04 keeps its SetUp, so the 77 in V044 is there for each case to keep or
// overwrite.
struct Block04Number : Block04, ::testing::WithParamInterface<NumberCase> {};

TEST_P(Block04Number, NumberIsCopiedOnlyWhenNotZero)
{
    const NumberCase& c = GetParam();
    orv::paradox::Table& cad = table(TableId::Cad);
    ASSERT_TRUE(cad.edit());
    // A null pointer makes the field truly null rather than storing some text for it.
    ASSERT_TRUE(c.v024 ? cad.setString("V024", c.v024) : cad.setNull("V024"));
    ASSERT_TRUE(cad.post());
    ASSERT_TRUE(open("TFrmBloco04"));
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    EXPECT_EQ(shown("V044").toStdString(), c.v044);
    // Only the number is skipped: the name is copied even when V024 is zero or blank.
    EXPECT_EQ(shown("V041"), QStringLiteral("Hospital São José"));
}

// With 45 in block 02 the box ends at 45; with 0 or a blank it stays at the 77 stored by SetUp.
INSTANTIATE_TEST_SUITE_P(Copy, Block04Number,
                         ::testing::Values(NumberCase{"Copied", "45", "45"}, NumberCase{"ZeroKeepsBlock04s", "0", "77"},
                                           NumberCase{"BlankKeepsBlock04s", nullptr, "77"}),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST_F(Block04, WhatTheClerkTypedBeforeIsKeptUnlessTheCopyOverwritesIt)
{
    ASSERT_TRUE(open("TFrmBloco04"));
    auto* district = box<TDBEdit>("V0410");
    auto* name = box<TDBEdit>("V041");
    // Selecting the old text makes the typing replace it, so 07 becomes 12 instead of being added
    // to.
    district->selectAll();
    forms_test::typeText(district, QStringLiteral("12"));
    name->selectAll();
    forms_test::typeText(name, QStringLiteral("Digitado"));
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    EXPECT_EQ(district->text(), QStringLiteral("12"));
    EXPECT_EQ(name->text(), QStringLiteral("Hospital São José"));
    // The copy has already taken the typed text into the record, so nothing waits in the box that
    // could be lost or written later over the copied data.
    EXPECT_FALSE(district->hasPendingEdit());
    leaveBlock();
    EXPECT_EQ(onDisk(dir.path, TableId::T0104, "V0410"), "12");
}

// One area code in block 02 and what it should leave in block 04's two-character field.
struct DddCase {
    const char* name;
    const char* v029ddd;
    const char* shown; // V0412DDD afterwards; nullptr: the copy is refused
};

void PrintTo(const DddCase& c, std::ostream* os) { *os << c.name; }

struct Block04Ddd : Block04, ::testing::WithParamInterface<DddCase> {};

// The code is checked before anything is written, so one that does not fit stops the whole copy
// and not just its own field.
TEST_P(Block04Ddd, FourCharacterDddFitsTwoOrNothingIsCopied)
{
    const DddCase& c = GetParam();
    setCad("V029DDD", c.v029ddd);
    // A value that none of the cases can produce: finding 99 afterwards means the box was not
    // touched.
    stored(TableId::T0104, {{"V0412DDD", "99"}});
    ASSERT_TRUE(open("TFrmBloco04"));
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    if (c.shown) {
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_EQ(shown("V0412DDD").toStdString(), c.shown);
        EXPECT_EQ(shown("V041"), QStringLiteral("Hospital São José"));
        return;
    }
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.last()->icon, orv::store::PromptIcon::Error);
    EXPECT_EQ(prompter.last()->text,
              "O DDD do Telefone do Bloco 02 (\"" + std::string(c.v029ddd) +
                  "\") tem mais de 2 caracteres e não cabe no Bloco 04. Nenhum dado foi copiado: corrija-o no "
                  "Bloco 02 ou preencha o Bloco 04 diretamente.");
    EXPECT_EQ(shown("V0412DDD"), QStringLiteral("99"));
    // The name would have fitted, so its old value proves that the refusal covers fields that had
    // no problem of their own.
    EXPECT_EQ(shown("V041"), QStringLiteral("Mantenedora Antiga"));
    // A refused copy must not leave the record in edit.
    EXPECT_EQ(table(TableId::T0104).state(), State::Browse);
}

// Leading zeros are dropped to make the code fit: 061 loses one and 0061 loses two, both giving
// 61. In 1234 and 612 there is no zero to drop, so they stay too long and are refused.
INSTANTIATE_TEST_SUITE_P(Copy, Block04Ddd,
                         ::testing::Values(DddCase{"TwoDigits", "61", "61"}, DddCase{"TrunkPrefix", "061", "61"},
                                           DddCase{"FourWithZeros", "0061", "61"},
                                           DddCase{"FourDigits", "1234", nullptr},
                                           DddCase{"ThreeDigits", "612", nullptr}),
                         [](const ::testing::TestParamInfo<DddCase>& info) { return std::string(info.param.name); });

TEST_F(Block04, InvalidCnpjIsRefusedByTheFieldCheckAndNothingCrashes)
{
    // Only the last check digit differs from the number stored by SetUp, 2 in place of 1, so the
    // length is right and the check digits alone are wrong.
    setCad("V028", "11222333000182");
    ASSERT_TRUE(open("TFrmBloco04"));
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.shown.size(), 1u); // the field check's own box, no second one
    EXPECT_EQ(prompter.last()->text, "CNPJ INVÁLIDO");
    // SetUp stores nothing in V0411, so an empty box means that the refused number did not stay on
    // screen.
    EXPECT_TRUE(shown("V0411").isEmpty());
}

TEST_F(Block04, UnboundFormOnlyBeeps)
{
    // The form is built directly instead of through open(), which leaves it without its data.
    form = orv::entry::makeBlockForm(QStringLiteral("TFrmBloco04"), *ctx);
    ASSERT_TRUE(form);
    form->show();
    int beeps = 0;
    // Counting through the context's hook lets the test demand exactly one beep.
    ctx->onBeep = [&] { ++beeps; };
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(table(TableId::T0104).state(), State::Browse);
    // The record keeps its old name and stays in browse, so the click did not reach the table by
    // some other way than the boxes.
    EXPECT_EQ(table(TableId::T0104).asString("V041"), "Mantenedora Antiga");
}

} // namespace
