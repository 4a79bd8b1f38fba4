// The real block forms over real tables: which table a box writes to, the
// widths the clerk meets, what a radio button stores, the odd names of
// blocks 12 and 13, the close that frees a form, and the order in which
// the clerk meets the controls.
#include "testing/forms_test_fixture.h"

#include "catalogue/catalogue.h"
#include "entry/forms/advertencias.h"
#include "entry/forms/form_frame.h"
#include "ui/db_check_box.h"
#include "ui/db_edit.h"
#include "ui/db_radio_group.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <map>

namespace {

using forms_test::onDisk;
using orv::paradox::State;
using orv::store::TableId;
using orv::ui::TDBControl;
using orv::ui::TDBEdit;
using orv::ui::TDBRadioGroup;

// Lets the name generators of the suites below return the std::string GoogleTest asks for. The
// text becomes part of the test name, so the case names must be non-empty, unique within their
// suite and free of spaces and punctuation.
std::string caseName(const char* name) { return std::string(name); }

// --- Which table a box writes to -------------------------------------------

struct WriteCase {
    const char* name;
    // The class name handed to open(), which must succeed before a box can be looked up.
    const char* form;
    const char* box; // the control's object name
    // Typed as key strokes and later compared as text with the value on disk, so a leading zero
    // counts: the "07" of V0410 must come back as "07".
    const char* typed;
    TableId table;
    // Also the field read back from disk. It differs from the box name in two ways: box V1301 is
    // bound to V13001, and box V1252a to V1252A.
    const char* field;
};

// GoogleTest finds this overload by the argument's type and uses it in its messages; without it a
// failing case would be printed as the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

struct BoxWrites : forms_test::BlockForm, ::testing::WithParamInterface<WriteCase> {};

// Follows one value the whole way: keys into the box, the table of the row into Edit, the block
// left, the field read from disk. A box bound to the wrong one of two tables fails both at the
// state check and at the disk check.
TEST_P(BoxWrites, TypedValueReachesItsTableOnDiskWhenTheBlockIsLeft)
{
    const WriteCase& c = GetParam();
    ASSERT_TRUE(open(c.form));
    auto* e = box<TDBEdit>(c.box);
    ASSERT_TRUE(e);
    // compare() gives 0 for equal strings. Case is ignored because box and field names may differ
    // in it, as with V1252a and V1252A.
    EXPECT_EQ(e->dataField().compare(QString::fromLatin1(c.field), Qt::CaseInsensitive), 0)
        << e->dataField().toStdString();
    e->setFocus();
    forms_test::typeText(e, QString::fromLatin1(c.typed));
    // Typing must have opened the record of the very table named in the row. For V0819 that is
    // T0511A; had the box been bound to T0511, T0511A would still be in Browse here.
    EXPECT_EQ(table(c.table).state(), State::Edit);
    leaveBlock();
    EXPECT_EQ(onDisk(dir.path, c.table, c.field), c.typed);
    // The typed values are chosen to pass their field checks without a question. The message after
    // << is evaluated only on failure, when shown holds at least one prompt, so last() has
    // something to give.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.last()->text;
}

// The rows sit on both sides of the places where a block changes table: V0818 is in T0511 and
// V0819 in T0511A, V13137 in T1213 and V13138 in T1213A. When a field moves to another table, its
// row here must move too.
INSTANTIATE_TEST_SUITE_P(
    Tables, BoxWrites,
    ::testing::Values(
        WriteCase{"Block08Row09InTheFirstTable", "TFrmBloco08", "V0818", "2", TableId::T0511, "V0818"},
        WriteCase{"Block08Row10InTheSecondTable", "TFrmBloco08", "V0819", "3", TableId::T0511A, "V0819"},
        WriteCase{"Block08Row11InTheSecondTable", "TFrmBloco08", "V0822", "1", TableId::T0511A, "V0822"},
        WriteCase{"Block08Row12InTheSecondTable", "TFrmBloco08", "V0824", "4", TableId::T0511A, "V0824"},
        WriteCase{"Block13EngenheiroFirstColumn", "TFrmBloco13", "V13133", "5", TableId::T1213, "V13133"},
        WriteCase{"Block13EngenheiroFifthColumn", "TFrmBloco13", "V13137", "6", TableId::T1213, "V13137"},
        WriteCase{"Block13EngenheiroSixthColumn", "TFrmBloco13", "V13138", "7", TableId::T1213A, "V13138"},
        WriteCase{"Block13GeriatraFirstColumn", "TFrmBloco13", "V13139", "8", TableId::T1213A, "V13139"},
        WriteCase{"Block13GeriatraLastColumn", "TFrmBloco13", "V13144", "9", TableId::T1213A, "V13144"},
        WriteCase{"Block13BoxV1301", "TFrmBloco13", "V1301", "11", TableId::T1213, "V13001"},
        WriteCase{"Block13BoxV1399", "TFrmBloco13", "V1399", "12", TableId::T1213, "V13099"},
        WriteCase{"Block13BoxV13100", "TFrmBloco13", "V13100", "13", TableId::T1213, "V13100"},
        WriteCase{"Block12LowerCaseRadiologia", "TFrmBloco12", "V1252a", "2", TableId::T1213, "V1252A"},
        WriteCase{"Block12UpperCaseRadiologia", "TFrmBloco12", "V1254B", "3", TableId::T1213, "V1254B"},
        WriteCase{"Block06PsiquiatriaCounts", "TFrmBloco06", "V060433", "15", TableId::T0511A, "V060433"},
        WriteCase{"Block09UnitsIntermediateCots", "TFrmBloco09Unid", "V090413", "2", TableId::T0511A, "V090413"},
        WriteCase{"Block02Number", "TFrmBloco02", "V024", "120", TableId::Cad, "V024"},
        WriteCase{"Block04District", "TFrmBloco04", "V0410", "07", TableId::T0104, "V0410"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return caseName(info.param.name); });

// --- Entry widths in the real forms ----------------------------------------

struct WidthCase {
    const char* name;
    const char* form;
    const char* box;
    // One or more characters longer than the width under test, except in the row without a limit,
    // where all ten digits have to stay.
    const char* typed;
    const char* shown;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

struct BoxWidth : forms_test::BlockForm, ::testing::WithParamInterface<WidthCase> {};

// Types past the width and expects the surplus to be dropped at the end, not at the start: "00611"
// in a box of width four leaves "0061".
TEST_P(BoxWidth, BoxRefusesTheCharacterBeyondItsWidth)
{
    const WidthCase& c = GetParam();
    ASSERT_TRUE(open(c.form));
    auto* e = box<TDBEdit>(c.box);
    ASSERT_TRUE(e);
    forms_test::typeText(e, QString::fromLatin1(c.typed));
    EXPECT_EQ(e->text().toStdString(), c.shown);
    // A box with a width is wide enough on screen to show all it takes.
    if (e->entryWidth() > 0) {
        // Measures the text left after typing, which by then fills the width: "123" for a box of
        // three. The 4 pixels are room beyond the bare text. A box whose entryWidth() is 0 has no
        // limit and is not measured.
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 4);
    }
}

// The same width can belong to several blocks, and one block can hold boxes of different widths,
// as V036A with three and V031ANOATIV with four in TFrmBloco03; hence rows by box and not by form.
INSTANTIATE_TEST_SUITE_P(
    Widths, BoxWidth,
    ::testing::Values(WidthCase{"Block18WidthThree", "TFrmBloco18", "V1801", "1234", "123"},
                      WidthCase{"Block08WidthThree", "TFrmBloco08", "V0801", "1234", "123"},
                      WidthCase{"Block17WidthFour", "TFrmBloco17", "V1701", "12345", "1234"},
                      WidthCase{"Block24WidthFour", "TFrmBloco24", "V2437", "12345", "1234"},
                      WidthCase{"Block13WidthFour", "TFrmBloco13", "V1301", "12345", "1234"},
                      WidthCase{"Block12WidthOne", "TFrmBloco12", "V1201", "12", "1"},
                      WidthCase{"Block06DaysWidthOne", "TFrmBloco06", "V060201", "12", "1"},
                      WidthCase{"Block09CotsWithoutLimit", "TFrmBloco09Unid", "V090107", "1234567890", "1234567890"},
                      WidthCase{"Block03SpecialtyWidthThree", "TFrmBloco03", "V036A", "1234", "123"},
                      WidthCase{"Block03YearWidthFour", "TFrmBloco03", "V031ANOATIV", "20051", "2005"},
                      WidthCase{"Block02NumberWidthSix", "TFrmBloco02", "V024", "1234567", "123456"},
                      WidthCase{"Block02DddWidthFour", "TFrmBloco02", "V029DDD", "00611", "0061"},
                      WidthCase{"Block04DddWidthTwo", "TFrmBloco04", "V0412DDD", "611", "61"},
                      WidthCase{"Block11WidthSeven", "TFrmBloco11", "V110201", "123456789", "1234567"}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return caseName(info.param.name); });

// A plain fixture for the tests that take no parameter. GoogleTest wants all tests of one suite to
// share one fixture class, so these cannot be added to the parameterised suites.
struct Forms : forms_test::BlockForm {};

TEST_F(Forms, Block02ShowsTheCnpjReadOnly)
{
    // The value goes into the table before the form opens, so the box has something to load when
    // it is bound.
    stored(TableId::Cad, {{"V028", "11222333000181"}});
    ASSERT_TRUE(open("TFrmBloco02"));
    auto* cnpj = box<TDBEdit>("V028");
    ASSERT_TRUE(cnpj);
    EXPECT_EQ(cnpj->text(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(cnpj->isReadOnly());
    // Read only, yet a Tab stop where the keyboard can read it.
    EXPECT_TRUE(cnpj->focusPolicy() & Qt::TabFocus);
    // A typed digit must neither change the text nor open the record for editing; the table
    // staying in Browse shows the second.
    forms_test::typeText(cnpj, QStringLiteral("9"));
    EXPECT_EQ(cnpj->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(table(TableId::Cad).state(), State::Browse);
}

// --- Radio buttons store their values --------------------------------------

struct RadioCase {
    const char* name;
    const char* form;
    // Serves both as the group's object name and as its field name: the test finds the control
    // with it, then its table and its value on disk.
    const char* radio;
    const char* caption; // of the button clicked
    // Expected twice, from value() right after the click and from the disk after leaving the
    // block.
    const char* stored;
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.name; }

struct RadioStores : forms_test::BlockForm, ::testing::WithParamInterface<RadioCase> {};

// Finds the button by its caption, clicks it, and expects the stored value instead of the
// caption's number: "04. SIM" has to give "4".
TEST_P(RadioStores, ClickedButtonStoresItsValue)
{
    const RadioCase& c = GetParam();
    ASSERT_TRUE(open(c.form));
    auto* r = box<TDBRadioGroup>(c.radio);
    ASSERT_TRUE(r);
    QRadioButton* button = nullptr;
    // Goes by caption and not by index, so a changed button order does not break the case. The
    // captions hold accented letters, hence fromUtf8. If no caption matches, button stays null and
    // the ASSERT below ends the test before the click.
    for (int i = 0; i < r->count(); ++i)
        if (r->button(i)->text() == QString::fromUtf8(c.caption))
            button = r->button(i);
    ASSERT_TRUE(button) << "no button " << c.caption;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(r->value().toStdString(), c.stored);
    leaveBlock();
    // The table is derived from the field name, so the cases need no table column; a group whose
    // object name differed from its field could not be tested this way.
    const TableId id = orv::store::TabelaDoCampo(c.radio);
    EXPECT_EQ(onDisk(dir.path, id, c.radio), c.stored);
}

// The pairs show that the value cannot be computed from the caption by one simple rule: "02 a"
// gives "2A", "05" loses its zero, while "12" and "20" stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, RadioStores,
    ::testing::Values(
        RadioCase{"NaturezaEducacao", "TFrmBloco03", "V034", "02 a - Adm. Diret Educação (MEC, SEE, SME)", "2A"},
        RadioCase{"NaturezaOutrosOrgaos", "TFrmBloco03", "V034",
                  "02 b - Adm. Diret outros órgãos (M.MAR.,M.EX.,M.AER., etc.)", "2B"},
        RadioCase{"NaturezaTwoDigits", "TFrmBloco03", "V034", "12 - Serviço Social Autônomo (SESI, SESC, ETC.)", "12"},
        RadioCase{"FinalDeSemana", "TFrmBloco03", "V037A", "20 - Sábados ou Domingos", "20"},
        RadioCase{"AcidenteDoTrabalhoSim", "TFrmBloco07", "V0705B", "04. SIM", "4"},
        RadioCase{"AcidenteDeTransitoNao", "TFrmBloco07", "V0705A", "02. NÃO", "2"},
        RadioCase{"EsferaDoBloco04", "TFrmBloco04", "V0414", "05 - Privado sem Fins Lucrativos", "5"}),
    [](const ::testing::TestParamInfo<RadioCase>& info) { return caseName(info.param.name); });

// --- Names that differ from their fields -----------------------------------

TEST_F(Forms, Block13BoxesAreNamedWithoutTheLeadingZeroAndBoundToTheFields)
{
    ASSERT_TRUE(open("TFrmBloco13"));
    // Keyed by the number taken from the field name. Two boxes bound to the same field would share
    // one key and make the map smaller than 144.
    std::map<int, const TDBEdit*> byItem;
    for (const TDBEdit* e : form->findChildren<TDBEdit*>()) {
        const QString field = e->dataField();
        // Checked before the name is cut up: "V13" and three more characters. ASSERT is used
        // because the number taken from any other name would be meaningless.
        ASSERT_TRUE(field.startsWith(QLatin1String("V13")) && field.size() == 6) << field.toStdString();
        const int item = field.mid(3).toInt();
        // Builds the expected box name from the field's number, padded to two digits below 100 and
        // three from there on: V13001 gives V1301, V13099 gives V1399, V13100 stays V13100.
        const QString name =
            QStringLiteral("V13") + QStringLiteral("%1").arg(item, item < 100 ? 2 : 3, 10, QLatin1Char('0'));
        EXPECT_EQ(e->objectName(), name) << field.toStdString();
        byItem[item] = e;
    }
    // With 144 different numbers, the lowest 1 and the highest 144, no number between them can be
    // missing.
    ASSERT_EQ(byItem.size(), 144u);
    EXPECT_EQ(byItem.begin()->first, 1);
    EXPECT_EQ(byItem.rbegin()->first, 144);
    // The boxes of T_1213A's fields are bound through its own source.
    for (int item = 138; item <= 144; ++item)
        EXPECT_EQ(byItem[item]->dataSource(), form->dataSourceFor(TableId::T1213A)) << item;
    // Item 137 is the last one of T1213, so the change of source must fall exactly between 137 and
    // 138.
    EXPECT_EQ(byItem[137]->dataSource(), form->dataSourceFor(TableId::T1213));
}

TEST_F(Forms, Block13ShowsStoredValuesOfBothTables)
{
    // Both tables get values before the form opens; one form must then show fields of the two side
    // by side.
    stored(TableId::T1213, {{"V13001", "3"}, {"V13133", "4"}});
    stored(TableId::T1213A, {{"V13138", "5"}});
    ASSERT_TRUE(open("TFrmBloco13"));
    EXPECT_EQ(box<TDBEdit>("V1301")->text(), QStringLiteral("3"));
    EXPECT_EQ(box<TDBEdit>("V13133")->text(), QStringLiteral("4"));
    EXPECT_EQ(box<TDBEdit>("V13138")->text(), QStringLiteral("5"));
}

TEST_F(Forms, Block12RadiologiaMedicaIsFoundAndShownWhateverTheCase)
{
    stored(TableId::T1213, {{"V1252A", "1"}, {"V1253A", "2"}, {"V1254A", "4"}});
    ASSERT_TRUE(open("TFrmBloco12"));
    // The spelling varies on purpose: the stored field V1253A is asked for as the box v1253a, and
    // V1254A as V1254a. The lookup has to find the box either way.
    const std::pair<const char*, const char*> boxes[] = {{"V1252A", "1"}, {"v1253a", "2"}, {"V1254a", "4"}};
    for (const auto& [name, shown] : boxes) {
        auto* e = box<TDBEdit>(name);
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(e->text().toStdString(), shown) << name;
    }
    // findChild compares object names with their case, so these two labels must carry the small
    // letter exactly as written.
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("lblItem52a")));
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("lblItem54b")));
}

TEST_F(Forms, Block12PayerLineStandsOverTheColumnsItNames)
{
    ASSERT_TRUE(open("TFrmBloco12"));
    QWidget* line = form->findChild<QWidget*>(QStringLiteral("columnHeadings"));
    ASSERT_TRUE(line);
    const QStringList payers = {QStringLiteral("ESPECIALIDADES"), QStringLiteral("SUS"), QStringLiteral("PARTICULAR"),
                                QStringLiteral("CONVÊNIOS")};
    const QStringList columns = {QStringLiteral("Especialidades"), QStringLiteral("SUS"), QStringLiteral("Particular"),
                                 QStringLiteral("Convênios")};
    // Gives the left and right edge of a widget in the form's coordinates. The payer labels and
    // the column headings can have different parents, so their own x() values could not be
    // compared.
    auto span = [this](const QWidget* w) {
        const int x = w->mapTo(form.data(), QPoint(0, 0)).x();
        return std::make_pair(x, x + w->width());
    };
    // Two sizes, because headings that match at one width can drift apart when the layout
    // stretches.
    for (const QSize size : {QSize(1024, 768), QSize(1400, 900)}) {
        form->resize(size);
        // Lets the layout apply the new size; positions read before this could still be those of
        // the previous size.
        QApplication::processEvents();
        for (int i = 0; i < payers.size(); ++i) {
            QLabel* payer = nullptr;
            for (QLabel* l : line->findChildren<QLabel*>())
                if (l->text() == payers[i])
                    payer = l;
            ASSERT_TRUE(payer) << payers[i].toStdString();
            // The column heading of the first table (the leftmost of its text).
            QLabel* column = nullptr;
            // "SUS" is in both lists, so the text alone cannot tell a payer label from a column
            // heading; the Box frame does. Among several matches the one with the smallest left
            // edge is kept.
            for (QLabel* l : form->findChildren<QLabel*>())
                if (l->text() == columns[i] && l->frameShape() == QFrame::Box &&
                    (!column || span(l).first < span(column).first))
                    column = l;
            ASSERT_TRUE(column) << columns[i].toStdString();
            const auto [p0, p1] = span(payer);
            const auto [c0, c1] = span(column);
            // Two spans overlap when each starts before the other ends. 100..200 and 150..250
            // pass; 100..150 and 150..250 only touch, and 150 < 150 fails.
            EXPECT_TRUE(p0 < c1 && c0 < p1)
                << payers[i].toStdString() << " at " << p0 << ".." << p1 << ", its column at " << c0 << ".." << c1;
        }
    }
}

// --- FormClose --------------------------------------------------------------

std::vector<std::string> allClasses()
{
    std::vector<std::string> names;
    for (const orv::catalogue::Form& f : orv::catalogue::forms())
        names.push_back(f.className);
    // Added by hand because the catalogue does not list it, though makeForm() builds it as well.
    // It is left out of blockClasses(), whose tests need a catalogue entry for the form.
    names.push_back("TFrmAdvertencias");
    return names;
}

struct Closing : forms_test::Questionnaire, ::testing::WithParamInterface<std::string> {};

// Closes the form widget itself. The other Closing test closes the subwindow around it, and both
// ways must end with the form freed and openForm() empty.
TEST_P(Closing, CloseFreesTheFormAndEmptiesItsReference)
{
    const QString cls = QString::fromStdString(GetParam());
    orv::entry::BlockArea area;
    area.resize(1024, 768);
    area.show();
    // A QPointer turns null when its widget is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QWidget> w = orv::entry::makeForm(cls, *ctx);
    ASSERT_TRUE(w);
    orv::entry::openAsChild(&area, w, cls);
    EXPECT_EQ(area.openForm(cls), w.data());
    EXPECT_TRUE(w->close());
    // The reference is empty at once; the window goes with the next loop turn.
    EXPECT_EQ(area.openForm(cls), nullptr);
    // The test runs no event loop of its own, so the posted deletion has to be delivered by hand;
    // processEvents() would not be a sure substitute, as Qt holds deferred deletes back for the
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_P(Closing, ClosingTheMdiChildFreesTheForm)
{
    const QString cls = QString::fromStdString(GetParam());
    orv::entry::BlockArea area;
    area.resize(1024, 768);
    area.show();
    QPointer<QWidget> w = orv::entry::makeForm(cls, *ctx);
    ASSERT_TRUE(w);
    QPointer<QMdiSubWindow> sub = orv::entry::openAsChild(&area, w, cls);
    EXPECT_TRUE(sub->isMaximized());
    // The subwindow fills the area and offers none of the three title buttons.
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Asks the area to close its children, so the form goes by way of its subwindow. Afterwards
    // form, subwindow and the area's list must all be empty.
    area.closeAllSubWindows();
    EXPECT_EQ(area.openForm(cls), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// The class name itself serves as the test name, which works because it is a plain identifier and
// occurs once in the list.
INSTANTIATE_TEST_SUITE_P(EveryForm, Closing, ::testing::ValuesIn(allClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(Forms, ClosingPostsNothingAndTheEditWaitsInTheTable)
{
    ASSERT_TRUE(open("TFrmBloco05"));
    auto* e = box<TDBEdit>("V0508");
    forms_test::typeText(e, QStringLiteral("3"));
    // Moves the typed "3" from the box into the table's open record without posting it. The form
    // can then go while the value stays with the table.
    ASSERT_TRUE(ctx->flushAllPendingEdits());
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form.isNull());
    EXPECT_EQ(table(TableId::T0511).state(), State::Edit);
    bool isNull = false;
    // Only the null flag matters here: the disk must still be blank after the close. The returned
    // text is dropped.
    onDisk(dir.path, TableId::T0511, "V0508", &isNull);
    EXPECT_TRUE(isNull);
    // Posting after the form is gone proves that the edit belonged to the table and not to the
    // closed box.
    ASSERT_TRUE(table(TableId::T0511).post());
    EXPECT_EQ(onDisk(dir.path, TableId::T0511, "V0508"), "3");
}

// --- The factory --------------------------------------------------------------

struct Factory : forms_test::Questionnaire {};

TEST_F(Factory, AnUnknownClassNameMakesNoForm)
{
    // Counted before and after, so a widget built for an unknown name and then left behind would
    // show up as a difference.
    const int before = QApplication::allWidgets().size();
    // Near misses as well as nonsense: numbers the factory does not know, TFrmBloco09 without its
    // Unid ending, a missing T and a trailing space. Matching ignores case but nothing else.
    for (const char* name : {"", "TFrmBloco", "TFrmBloco01", "TFrmBloco25", "TFrmBloco09", "FrmBloco05", "TFrmBloco05 ",
                             "TFrmPrincipal"}) {
        EXPECT_EQ(orv::entry::makeBlockForm(QString::fromLatin1(name), *ctx), nullptr) << name;
        EXPECT_EQ(orv::entry::makeForm(QString::fromLatin1(name), *ctx), nullptr) << name;
    }
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

TEST_F(Factory, EveryCatalogueClassMakesItsOwnFormInAnyCase)
{
    for (const orv::catalogue::Form& f : orv::catalogue::forms()) {
        const QString name = QString::fromStdString(f.className);
        // Asks in small letters, yet className() below must give the catalogue's spelling. The
        // unique_ptr frees the form at the end of the round, before the next one is made.
        std::unique_ptr<orv::entry::TFrmBloco> form(orv::entry::makeBlockForm(name.toLower(), *ctx));
        ASSERT_TRUE(form) << f.className;
        EXPECT_EQ(form->className(), name);
        EXPECT_EQ(&form->context(), ctx.get());
        // The object name is the class name without its first letter: TFrmBloco05 gives
        // FrmBloco05, a name the factory itself refuses.
        EXPECT_EQ(form->objectName(), name.mid(1));
        EXPECT_EQ(form->catalogueForm().items.size(), f.items.size()) << f.className;
        // Only the blocks with behaviour of their own are classes of their own.
        const bool own = f.className == "TFrmBloco03" || f.className == "TFrmBloco04";
        // A subclass with Q_OBJECT has a meta object of its own, so comparing addresses tells the
        // plain TFrmBloco from a derived class. A block that gains its own class must be added to
        // the condition above.
        EXPECT_EQ(form->metaObject() != &orv::entry::TFrmBloco::staticMetaObject, own) << f.className;
    }
    // The temporary unique_ptr lives until the whole expression has been tested, so the cast still
    // looks at a living form, which is freed right after.
    EXPECT_TRUE(qobject_cast<orv::entry::TFrmAdvertencias*>(
        std::unique_ptr<QWidget>(orv::entry::makeForm(QStringLiteral("tfrmadvertencias"), *ctx)).get()));
}

// --- Creation order is screen order ----------------------------------------

std::vector<std::string> blockClasses()
{
    std::vector<std::string> names;
    for (const orv::catalogue::Form& f : orv::catalogue::forms())
        names.push_back(f.className);
    return names;
}

struct Order : forms_test::BlockForm, ::testing::WithParamInterface<std::string> {};

// The data control a widget belongs to (a radio button to its group).
const TDBControl* owningControl(const QWidget* w)
{
    // Climbs from the widget itself through its parents until one is a data control; null means
    // there is none up to the top. A radio button is no TDBControl, but its group is.
    for (; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<const TDBControl*>(w))
            return c;
    return nullptr;
}

TEST_P(Order, ControlsAreCreatedAndTabbedInTheCatalogueOrder)
{
    ASSERT_TRUE(open(GetParam().c_str()));
    // The catalogue is the yardstick for both checks below: the created names must equal this list
    // in content and order.
    std::vector<std::string> expected;
    for (const auto& b : orv::catalogue::boundControls(form->catalogueForm()))
        expected.push_back(b.binding->name);

    std::vector<std::string> created;
    std::map<const TDBControl*, std::size_t> position;
    // findChildren lists children in the order their parent holds them, which is the order of
    // creation unless they are moved. position remembers where a control stands in created, for
    // the Tab walk further down.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* c = dynamic_cast<TDBControl*>(w)) {
            position[c] = created.size();
            created.push_back(w->objectName().toStdString());
        }
    }
    EXPECT_EQ(created, expected);

    // Tab walks the controls forward, never back.
    QWidget* start = form.data();
    std::size_t last = 0;
    int seen = 0;
    // The focus chain is a ring through the whole window, so the walk ends when it meets the form
    // again. Widgets outside the form or without Tab focus are passed over.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        const TDBControl* c = owningControl(w);
        if (!c)
            continue;
        const std::size_t at = position[c];
        // Equal positions are allowed, because the buttons of one radio group all lead to the
        // group's position; only a step back to an earlier control fails.
        EXPECT_GE(at, last) << w->objectName().toStdString() << " after " << created[last];
        last = std::max(last, at);
        ++seen;
    }
    // Without this a form with no Tab stop at all would pass, since the loop would have compared
    // nothing.
    EXPECT_GT(seen, 0);
}

// The keys the clerk presses: Tab from the opened form goes straight to a
// control, and a whole round of Tab stops meets only controls and buttons,
// never the scroll box that holds them.
TEST_P(Order, EveryTabStopIsAControlOrAButton)
{
    ASSERT_TRUE(open(GetParam().c_str()));
    // Key focus exists only in an active window, so the form is activated and the events are
    // processed before the focus is read.
    form->activateWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    // Takes away a focus that was set on opening, so that the first Tab starts from the form and
    // not from some control in it.
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    QTest::keyClick(form, Qt::Key_Tab);
    std::vector<QWidget*> round;
    bool closed = false;
    // The limit of 1000 keeps a broken focus chain, one that never returns to its first stop, from
    // running for ever; closed then stays false and fails below.
    for (int i = 0; i < 1000 && !closed; ++i) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f) << "Tab " << i << " leaves the focus nowhere";
        // Back at the first stop: the round is complete, and the widget is not recorded a second
        // time.
        if (!round.empty() && f == round.front()) {
            closed = true;
            break;
        }
        round.push_back(f);
        const bool control = owningControl(f) != nullptr || qobject_cast<QAbstractButton*>(f) != nullptr;
        EXPECT_TRUE(control) << "Tab " << i << " stops on " << f->metaObject()->className() << " "
                             << f->objectName().toStdString();
        // The scroll box brings the focused control into sight.
        EXPECT_FALSE(f->visibleRegion().isEmpty())
            << "Tab " << i << " stops out of sight on " << f->objectName().toStdString();
        // A memo takes the Tab itself, as text: the round ends there.
        closed = qobject_cast<QPlainTextEdit*>(f) != nullptr;
        // The key goes to the widget that has the focus now, so each Tab continues from the last
        // stop.
        if (!closed)
            QTest::keyClick(f, Qt::Key_Tab);
    }
    EXPECT_TRUE(closed) << "the Tab stops never come round";
    EXPECT_FALSE(round.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryForm, Order, ::testing::ValuesIn(blockClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
