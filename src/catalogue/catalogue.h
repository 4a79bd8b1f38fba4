// The block catalogue: every block form's items as data, in screen order.
// The Qt forms and the printed questionnaire are both built from it, so it
// holds no widget code: captions, bindings, widths, stored values, layout
// groups. Texts are UTF-8 and exact, blanks and odd dashes included.
#pragma once

#include "paradox/status.h"
#include "store/schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::catalogue {

// What the form shows an item as.
enum class Kind {
    Group,  // group box: caption, children laid out in `columns` columns
    Panel,  // plain panel: optional caption (shown as its text), children
    Row,    // a labelled line: item number, caption, then its boxes (children)
    Radio,  // data-aware radio group
    Check,  // data-aware check box
    Edit,   // data-aware edit box
    Combo,  // data-aware drop-down list (only choosing, no typing)
    Memo,   // data-aware memo
    Text,   // a label, heading, legend line or note without a control
    Button, // a push or speed button (its handler lives in the form)
    Grid,   // a table of quantities (see Grid)
};

// How a Text item reads.
enum class TextRole {
    Heading, // bold heading over the items that follow
    Title,   // a part title inside the scroll box (block 09 units)
    Legend,  // one line of a legend of codes
    Note,    // a small remark beside a box
    Plain,
};

// One control's tie to its table. `field` is the name as the control binds
// it (matched against the table without regard to case, e.g. "V1252a");
// `name` is the control's object name, the same as `field` except where the
// form names it otherwise (block 13: "V1301" bound to "V13001").
struct Binding {
    std::string field;
    std::string name;
    store::TableId table = store::TableId::Cad;
    std::string number; // the item-number label beside the box ("05", "21b"); empty for flags
};

struct Choice {
    std::string caption; // "02 a - Adm. Diret Educação (MEC, SEE, SME)"
    std::string value;   // what the field stores: "2A"
};

// One box of a quantity table.
struct Cell {
    Binding binding;
    int width = 0; // entry width in characters; 0: no limit
};

// A column group spans several columns under one caption, optionally numbered
// ("4" "Número de Consultas Realizadas em Março de 2005").
struct ColumnGroup {
    std::string number;
    std::string caption;
};

struct Column {
    std::string heading; // empty: the column sits right under its group's caption
    int group = -1;      // index into Grid::groups; -1: no group
};

struct GridRow {
    std::string label;       // row label at the left; for a sub-heading row, the heading
    std::string subLabel;    // a second label line, e.g. "(Home Care)"; usually empty
    std::string number;      // an item label shown before the row ("01."); usually empty
    std::vector<Cell> cells; // left to right; fewer than the columns fill the leftmost ones;
                             // none: the row is a sub-heading of the rows below it
};

struct Grid {
    std::string number;     // the table's own number ("5."), usually empty
    std::string title;      // heading above the table, may be empty
    std::string rowHeading; // heading of the label column ("OCUPAÇÃO"), may be empty
    std::vector<ColumnGroup> groups;
    std::vector<Column> columns;
    std::vector<GridRow> rows;
    bool checkCells = false; // cells are check boxes captioned with their item number (block 10)
};

struct Item {
    Kind kind = Kind::Text;
    std::string caption; // group/panel/radio/check/button caption, row label, text
    std::string name;    // object name where it matters (Panel2, SpeedButton1); else empty
    TextRole role = TextRole::Plain;
    Binding binding;       // Radio, Check, Edit, Combo, Memo
    int width = 0;         // Edit: entry width in characters; 0: no limit
    bool readOnly = false; // Edit shown read-only (light grey), e.g. block 02's CNPJ
    bool disabled = false; // designed disabled; a handler may enable it
    // Group, Panel, Radio: the children (buttons) fill `columns` columns one
    // column after the other, each column ceil(n / columns) long.
    int columns = 1;
    // In such a column flow, how many places the item takes: it stands
    // over that many rows of its column (a tall group beside short ones).
    int span = 1;
    // Set on an item that stands right of another rather than in the column
    // flow: the caption of that item (a sibling or one of a radio's buttons).
    std::string beside;
    // A panel of headings that stand over the columns of the first table
    // after it, one heading per column, the label column first (block 12's
    // payer line), instead of in a column flow.
    bool overColumns = false;
    std::vector<Choice> choices;      // Radio buttons in order
    std::vector<std::string> entries; // Combo entries in order
    std::vector<Item> children;       // Group, Panel, Row
    Grid grid;                        // Grid
};

struct DataSource {
    std::string component; // as the form spells it: "Dtstbl0511", "DtStbl0511A"
    store::TableId table;
};

// How the main window treats a block: which form types offer it, what
// opening it does besides binding and painting, which error-list lines lead
// to it, and when it closes.
struct Handling {
    // The form types ("H", "D", "S") whose questionnaire has the block.
    std::string formTypes{};
    // On every opening, the blank check-box fields of these tables are
    // stored as "F" (an untouched box is saved unticked), in this order.
    std::vector<store::TableId> markedTables{};
    // On every opening, the form type's adjustments apply (disabled items
    // and the like, listed by form type elsewhere).
    bool adjusted = false;
    // An error line names its block at positions 6 and 7. Where two forms
    // share a block, the line also carries this tag at positions 8 and 9
    // ("UN", "IN"); empty: every line of the block leads here.
    std::string errorTag{};
    // Texts a block-tree caption must all contain (in upper case) to open
    // the form; empty: "BLOCO " and the block number.
    std::vector<std::string> treeKeys{};
    // Place in the order the open blocks are closed, from 1.
    int closeOrder = 0;
};

struct Form {
    std::string className; // "TFrmBloco05"
    std::string block;     // "05"; both block-09 forms say "09"; observations "OBS"
    std::string header;    // caption of Panel1
    std::string title;     // bold block title under the header; empty where the header is the title
    std::vector<DataSource> sources;
    std::vector<Item> items; // in screen order, top to bottom, left to right
    Handling handling{};
};

// The block of the observations form.
inline constexpr std::string_view kObservations = "OBS";

// A bound control found anywhere in a form, grids included.
struct BoundControl {
    Kind kind; // Radio, Check, Edit, Combo or Memo
    const Binding* binding;
    int width;        // Edit: entry width; else 0
    const Item* item; // the item, or nullptr for a grid cell
    const Cell* cell; // the grid cell, or nullptr
};

// Every form: the blocks 02 to 24 in order (09 units before 09 in-patient),
// then the observations form.
const std::vector<Form>& forms();

// Whether the catalogue is sound: every run of names in it was a run, and
// every bound field exists in the table its control binds. The first fault
// names the form and the field.
[[nodiscard]] paradox::Status verify();
// By class name ("TFrmBloco09Unid"), case-insensitive; nullptr when unknown.
const Form* findForm(std::string_view className);
// The entry of a class the program itself names (a form class with
// behaviour of its own); one missing from the catalogue is a fault of the
// program, which stops with a message.
const Form& formOf(std::string_view className);

// Every form in the order the open blocks are closed.
std::vector<const Form*> closeOrder();

// Whether a form type ("H") offers the form's block.
bool offers(const Form& form, std::string_view formType);

// The form a block-tree caption opens: the first, in catalogue order, whose
// tree keys the caption (in upper case) all contains; nullptr for none (a
// heading, which opens the instructions).
const Form* formForCaption(std::string_view caption);

// The form an error line of block `block` ("09") with tag `tag` ("UN")
// leads to on form type `formType`; nullptr when the type does not offer it.
const Form* formForError(std::string_view block, std::string_view tag, std::string_view formType);

// The form that shows a field of a table, or nullptr. Names match without
// regard to case. No name is shown twice in the catalogue, so the overload
// without a table looks in every table.
const Form* formShowingField(std::string_view field, store::TableId table);
const Form* formShowingField(std::string_view field);

// All bound controls of a form in screen order.
std::vector<BoundControl> boundControls(const Form& form);

// The item-number label of a field name: the item digits after the block
// number, two digits at least, three above 99; where item and sub-item are
// both there, the last two digits; a trailing single letter in lower case.
// Word suffixes (DDD, TEL, ESP, …) are dropped; names outside the V scheme
// give "". "V0805" → "05", "V060405" → "05", "V13133" → "133", "V1421B" → "21b".
std::string itemNumber(std::string_view field);

} // namespace orv::catalogue
