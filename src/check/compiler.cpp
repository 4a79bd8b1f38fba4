// Turns a condition in the catalogue's notation into a tree of nodes:
//   expr    := conj { "or" conj }
//   conj    := unary { "and" unary }
//   unary   := "not" unary | "(" expr ")" | "@" Name [ "(" args ")" ] | test
//   test    := all[...]/any[...] ("=" | "<>") 'x' | all[...] notin {...} | any[...] in {...}
//            | F ("=" | "<>") 'x' | F (in | notin) {...} | number relop number
//   number  := num(F) | sum(F, ...) | digits
// Lists may hold ranges Fa..Fb. Keywords are lower case; field names are
// matched without regard to case.
#include "check/answers.h"
#include "check/engine.h"
#include "check/field_read.h"
#include "check/predicates.h"
#include "check/primitives.h"
#include "paradox/names.h"
#include "store/field_runs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace orv::check {

namespace {

// Every read is resolved to its slot when the condition is compiled. Over
// Answers a read is an index; any other reader is asked through value(),
// which by default goes by name as the primitives do.
using Read = FieldSlot;
using NodePtr = std::unique_ptr<Condition>;

// Overload resolution picks the way of reading at compile time: a node run over Answers gets this
// one, a plain indexed read without a virtual call.
inline std::string_view get(const Answers& a, const Read& f, std::string&) { return a.at(f); }
// The view may point into `scratch`, so it must be used before the next read with the same string.
inline std::string_view get(const FieldReader& r, const Read& f, std::string& scratch) { return r.value(f, scratch); }

// A field that makes a condition fire, noted once, on the side its text is.
void blame(FiringFields& out, const Read& f, std::string_view text)
{
    // Blank and filled boxes are kept apart. The search through the side is linear and makes a
    // field that several nodes point at appear once there.
    auto& side = text.empty() ? out.empty : out.filled;
    for (const FieldRef& known : side)
        if (known.field == f.field && known.table == f.tableName)
            return;
    side.push_back({f.tableName, f.field});
}

// An '' among the values means the condition asks about blankness; the explain methods of the
// field and list tests point at no box without it.
bool hasEmpty(const std::vector<std::string>& values)
{
    return std::find(values.begin(), values.end(), std::string()) != values.end();
}

// Each node is written once, as a template over the reader, and compiled
// for both entry points.
template <class Node>
struct Evaluated : Condition {
    // The cast to the concrete node lets run() be instantiated for the reader's static type. The
    // choice between the two entry points carries down the tree, since And, Or and Not call eval
    // with the reader they were given.
    bool eval(const FieldReader& r) const final { return static_cast<const Node*>(this)->run(r); }
    bool eval(const Answers& a) const final { return static_cast<const Node*>(this)->run(a); }
};

struct Or final : Evaluated<Or> {
    NodePtr a, b;
    template <class R>
    bool run(const R& r) const
    {
        // The right side is not evaluated when the left one holds.
        return a->eval(r) || b->eval(r);
    }
    // True: each side that holds; false: both sides.
    void explain(const FieldReader& r, bool outcome, FiringFields& out) const override
    {
        // `outcome` must be what this node gave for the same reader. For a true "A = '' or B = ''"
        // with only A blank, B's side is left out, so B is not pointed at.
        for (const Condition* side : {a.get(), b.get()})
            if (!outcome || side->eval(r))
                side->explain(r, outcome, out);
    }
};
struct And final : Evaluated<And> {
    NodePtr a, b;
    template <class R>
    bool run(const R& r) const
    {
        // The right side is not evaluated when the left one fails, so a cheap test may stand
        // before a costly one.
        return a->eval(r) && b->eval(r);
    }
    // True: both sides; false: each side that fails.
    void explain(const FieldReader& r, bool outcome, FiringFields& out) const override
    {
        for (const Condition* side : {a.get(), b.get()})
            if (outcome || !side->eval(r))
                side->explain(r, outcome, out);
    }
};
struct Not final : Evaluated<Not> {
    NodePtr a;
    template <class R>
    bool run(const R& r) const
    {
        return !a->eval(r);
    }
    // The outcome is flipped on the way down, because the child is asked why it came out the other
    // way. A true "not (X or Y)" asks the Or why it is false, and both its sides are explained.
    void explain(const FieldReader& r, bool outcome, FiringFields& out) const override { a->explain(r, !outcome, out); }
};

// all[...]/any[...] against one value: ComparaCampos over the expanded list
// (every field read and compared, no early exit).
struct ListTest final : Evaluated<ListTest> {
    std::vector<Read> fields;
    std::vector<std::string> values; // one ComparaCampos per value, joined by `joinAnd`
    bool all = true;                 // connector AND / OR
    bool equal = true;               // operator "=" / "<>"
    bool joinAnd = true;
    template <class R>
    bool run(const R& r) const
    {
        std::string scratch;
        // The neutral start for the joiner: true for and, false for or.
        bool result = joinAnd;
        for (const auto& v : values) {
            // One pass for each value: all[A, B] notin {'1', '2'} asks whether both fields differ
            // from '1', then whether both differ from '2', and needs both answers true. With
            // any[...] in, one value matched by one field is enough.
            bool acc = false;
            bool first = true;
            for (const auto& f : fields) {
                // Comparing the equality with `equal` covers both operators: a match counts for
                // "=", a mismatch for "<>".
                const bool outcome = (get(r, f, scratch) == v) == equal;
                // The first field seeds the result; starting an AND from the false in `acc` would
                // keep it false.
                acc = first ? outcome : (all ? acc && outcome : acc || outcome);
                first = false;
            }
            result = joinAnd ? result && acc : result || acc;
        }
        return result;
    }
    // Only the comparison with '' points at boxes, and only when it decides
    // the outcome: then the fields whose own comparison went that way.
    void explain(const FieldReader& r, bool outcome, FiringFields& out) const override
    {
        if (!hasEmpty(values))
            return;
        std::string scratch;
        std::vector<bool> went;
        bool acc = false;
        bool first = true;
        for (const auto& f : fields) {
            // Replays the pass of run() for the value '' alone, noting each field's own result.
            const bool o = get(r, f, scratch).empty() == equal;
            went.push_back(o);
            acc = first ? o : (all ? acc && o : acc || o);
            first = false;
        }
        // Another value decided. With all[A, B] notin {'', '1'}, A = '1' and B = '2', the test
        // fails although neither field is blank, so no box is named.
        if (acc != outcome)
            return;
        // For a true any[A, B] = '' with A blank and B filled, only A went true and only A is
        // noted. The text is read again because the scratch string has been reused since the first
        // loop.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (went[i] == outcome)
                blame(out, fields[i], get(r, fields[i], scratch));
    }
};

// ComparaValores with "=" (in) or "<>" (notin).
struct FieldTest final : Evaluated<FieldTest> {
    Read field;
    bool equal = true;
    std::vector<std::string> values;
    template <class R>
    bool run(const R& r) const
    {
        std::string scratch;
        const std::string_view text = get(r, field, scratch);
        bool found = false;
        for (const auto& v : values)
            if (text == v) {
                found = true;
                break;
            }
        // With notin {'1', '2'} and the text '3', nothing is found and `equal` is false, so the
        // test holds.
        return found == equal;
    }
    // A box is pointed at when its emptiness decides: empty where '' is
    // listed, or filled with none of the listed values.
    void explain(const FieldReader& r, bool, FiringFields& out) const override
    {
        if (!hasEmpty(values))
            return;
        std::string scratch;
        const std::string_view text = get(r, field, scratch);
        // With in {'', '1'}, a blank box or one holding '2' is noted; one holding '1' is not,
        // since its filling agrees with the list. The outcome plays no part here.
        if (text.empty() || std::find(values.begin(), values.end(), text) == values.end())
            blame(out, field, text);
    }
};

// One side of a numeric comparison. A literal ignores `fields`; num and sum share the same loop,
// num being a sum of one field.
struct Number {
    std::vector<Read> fields; // num: one field; sum: several; literal: none
    long long literal = 0;
    bool isLiteral = false;
    template <class R>
    long long value(const R& r) const
    {
        if (isLiteral)
            return literal;
        std::string scratch;
        long long total = 0; // full width, see sum()
        for (const auto& f : fields)
            total += toNumber(get(r, f, scratch));
        return total;
    }
};

enum class Relation { Less, Greater, LessEqual, GreaterEqual, Equal, Differ };

// Both sides are computed before the comparison. The node adds no explain of its own, so the
// behaviour of Condition applies.
struct NumberTest final : Evaluated<NumberTest> {
    Number a, b;
    Relation op = Relation::Equal;
    template <class R>
    bool run(const R& r) const
    {
        const long long x = a.value(r), y = b.value(r);
        switch (op) {
        case Relation::Less:
            return x < y;
        case Relation::Greater:
            return x > y;
        case Relation::LessEqual:
            return x <= y;
        case Relation::GreaterEqual:
            return x >= y;
        case Relation::Equal:
            return x == y;
        // Leaves the switch for the return below, which gives the compiler a value on every path.
        case Relation::Differ:
            break;
        }
        return x != y;
    }
};

// A named predicate: handed the reader itself (an Answers is one) and, when
// it reads by slot, the fields of the call resolved once.
struct Call final : Evaluated<Call> {
    PredicateFn fn = nullptr;
    PreparedFn prepared = nullptr;
    std::vector<std::string> args;
    std::vector<FieldSlot> fields;
    // Not a template, unlike the other nodes: an Answers binds to the base reference, so both
    // entry points hand the predicate a FieldReader. The prepared form wins when a predicate has
    // both.
    bool run(const FieldReader& r) const { return prepared ? prepared(r, PredicateCall{args, fields}) : fn(r, args); }
};

// Thrown by the parser at the first error and caught in compileCondition, so it does not reach
// callers. `position` is an offset in characters into the condition's text.
struct Fault {
    std::string message;
    std::size_t position;
};

// Recursive descent with one method per grammar rule and a single cursor, p_. The nodes own copies
// of their names and values, so the condition's text need not outlive the parse; `fields` belongs
// to the caller and grows as names are read.
class Parser {
public:
    Parser(std::string_view text, const std::vector<Predicate>& predicates, std::vector<FieldRef>& fields)
        : s_(text), predicates_(predicates), fields_(fields)
    {
    }

    NodePtr parseAll()
    {
        NodePtr n = expr();
        // A complete condition followed by more text is an error: "V0502 = '1' V0503" stops at the
        // second name.
        skip();
        if (p_ < s_.size())
            fail("texto inesperado");
        return n;
    }

private:
    std::string_view s_;
    std::size_t p_ = 0;
    const std::vector<Predicate>& predicates_;
    std::vector<FieldRef>& fields_;

    // Without `at` the fault points at the cursor; callers that have already read past the culprit
    // pass the place where it began.
    [[noreturn]] void fail(std::string what, std::size_t at = std::string_view::npos)
    {
        throw Fault{std::move(what), at == std::string_view::npos ? p_ : at};
    }

    void skip()
    {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_])))
            ++p_;
    }
    // The dot is not part of a word, so "T_0104.V012" and "V0501..V0510" are read piece by piece.
    static bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // The next word (letters, digits, "_") without consuming it.
    std::string_view peekWord()
    {
        // The blanks are consumed for good. Callers rely on this when they advance p_ by the
        // word's length alone.
        skip();
        std::size_t e = p_;
        while (e < s_.size() && wordChar(s_[e]))
            ++e;
        return s_.substr(p_, e - p_);
    }
    bool acceptWord(std::string_view w)
    {
        // The whole word must match, so "not" is not taken from the front of "notin", nor "in"
        // from the front of a longer name.
        if (peekWord() != w)
            return false;
        p_ += w.size();
        return true;
    }
    bool accept(std::string_view token)
    {
        skip();
        // A plain prefix match, unlike acceptWord: "<" also matches the start of "<=". Callers
        // must try the longer token first.
        if (s_.substr(p_, token.size()) != token)
            return false;
        p_ += token.size();
        return true;
    }
    void expect(std::string_view token)
    {
        if (!accept(token))
            fail("esperava \"" + std::string(token) + "\"");
    }
    char peekChar()
    {
        skip();
        return p_ < s_.size() ? s_[p_] : '\0';
    }
    // Lookahead: is the next word followed directly by "(" or "["?
    bool wordThen(std::string_view w, char c)
    {
        // Blanks between the word and the bracket are allowed. The cursor stays at the start of
        // the word, so the caller still has to consume it.
        if (peekWord() != w)
            return false;
        std::size_t e = p_ + w.size();
        while (e < s_.size() && std::isspace(static_cast<unsigned char>(s_[e])))
            ++e;
        return e < s_.size() && s_[e] == c;
    }

    // Chains lean to the left: "a or b or c" becomes Or(Or(a, b), c). Each operand is a whole
    // conj, so "and" binds tighter than "or".
    NodePtr expr()
    {
        NodePtr left = conj();
        while (acceptWord("or")) {
            auto n = std::make_unique<Or>();
            n->a = std::move(left);
            n->b = conj();
            left = std::move(n);
        }
        return left;
    }
    NodePtr conj()
    {
        NodePtr left = unary();
        while (acceptWord("and")) {
            auto n = std::make_unique<And>();
            n->a = std::move(left);
            n->b = unary();
            left = std::move(n);
        }
        return left;
    }
    NodePtr unary()
    {
        // The operand is another unary, so "not" binds tighter than "and": "not A and B" negates A
        // alone. Brackets are needed to negate more.
        if (acceptWord("not")) {
            auto n = std::make_unique<Not>();
            n->a = unary();
            return n;
        }
        const char c = peekChar();
        if (c == '(') {
            ++p_;
            NodePtr n = expr();
            expect(")");
            return n;
        }
        if (c == '@')
            return call();
        if (c == '\0')
            fail("condição incompleta");
        return test();
    }

    NodePtr call()
    {
        const std::size_t at = p_;
        ++p_; // '@'
        const std::string_view name = peekWord();
        if (name.empty())
            fail("nome de predicado ausente");
        p_ += name.size();
        const Predicate* found = nullptr;
        // The loop does not stop at a match, so the last usable entry of a name wins. Entries
        // without either function are passed over.
        for (const auto& pr : predicates_)
            if (pr.name == name && (pr.fn || pr.prepared))
                found = &pr;
        if (!found)
            fail("predicado desconhecido @" + std::string(name), at);
        auto n = std::make_unique<Call>();
        n->fn = found->fn;
        n->prepared = found->prepared;
        const PredicateFieldsFn fieldsOf = found->fields;
        // The brackets are optional: "@Name" and "@Name()" both give a call without arguments.
        if (accept("(")) {
            if (!accept(")")) {
                do {
                    skip();
                    std::size_t e = p_;
                    // An argument is raw text up to the next comma or closing bracket, also
                    // between quotes, so it cannot contain either character. Trailing blanks and
                    // one pair of single quotes are then taken off.
                    while (e < s_.size() && s_[e] != ',' && s_[e] != ')')
                        ++e;
                    std::string_view arg = s_.substr(p_, e - p_);
                    while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back())))
                        arg.remove_suffix(1);
                    if (arg.size() >= 2 && arg.front() == '\'' && arg.back() == '\'')
                        arg = arg.substr(1, arg.size() - 2);
                    n->args.emplace_back(arg);
                    p_ = e;
                } while (accept(","));
                expect(")");
            }
        }
        n->fields = recordCallFields(n->args, fieldsOf);
        return n;
    }

    std::vector<FieldSlot> recordCallFields(const std::vector<std::string>& args, PredicateFieldsFn fieldsOf)
    {
        std::vector<std::string> names;
        // A predicate that can tell which fields it reads is asked; for the others, the arguments
        // that look like field names are taken and their ranges expanded. The slots keep the order
        // of these names, which a prepared predicate may index by.
        if (fieldsOf) {
            names = fieldsOf(args);
        } else {
            std::vector<std::string> candidates;
            for (const auto& a : args)
                if (looksLikeField(a))
                    candidates.push_back(a);
            names = expandArgs(candidates);
        }
        std::vector<FieldSlot> slots;
        for (const auto& nm : names) {
            FieldRef ref;
            // "T_0104.V012" splits at the first dot into table and field. A bare flag gets its
            // table from flagTable; other bare names keep an empty table, which resolveSlot takes
            // as the owner of the name.
            const auto dot = nm.find('.');
            ref.field = upper(dot == std::string::npos ? nm : nm.substr(dot + 1));
            if (dot != std::string::npos)
                ref.table = upper(nm.substr(0, dot));
            else if (isFlag(ref.field))
                ref.table = std::string(flagTable(ref.field));
            // Resolved before the reference is moved into the list, which would leave its strings
            // unspecified.
            slots.push_back(resolveSlot(ref.table, ref.field));
            fields_.push_back(std::move(ref));
        }
        return slots;
    }

    // A field name, possibly "T_XXXX.F", resolved to its slot; recorded for
    // the schema test.
    Read fieldName()
    {
        const std::size_t at = p_;
        std::string_view w = peekWord();
        if (w.empty())
            fail("esperava um nome de campo");
        p_ += w.size();
        std::string table, field;
        // A dot followed by a second dot opens a range and is left for fieldList; a single dot
        // right behind the word separates table and field.
        if (p_ < s_.size() && s_[p_] == '.' && (p_ + 1 >= s_.size() || s_[p_ + 1] != '.')) {
            ++p_;
            const std::string_view f = peekWord();
            if (f.empty())
                fail("esperava um nome de campo depois de \".\"");
            p_ += f.size();
            table = upper(w);
            field = upper(f);
        } else {
            field = upper(w);
            if (isFlag(field))
                table = std::string(flagTable(field));
        }
        // Names need four characters and a letter in front. This also refuses num, sum, all or any
        // where the bracket that makes them keywords is absent.
        if (!std::isalpha(static_cast<unsigned char>(field[0])) || field.size() < 4)
            fail("nome de campo inválido: " + std::string(w), at);
        fields_.push_back({table, field});
        return resolveSlot(table, field);
    }
    static std::string upper(std::string_view w) { return paradox::upperCase(w); }

    // Items of a list, with ranges expanded; closes at `close`.
    std::vector<Read> fieldList(char close)
    {
        std::vector<Read> out;
        do {
            // Blanks are skipped first so that a fault about the range points at its first name.
            const std::size_t at = (skip(), p_);
            const std::size_t mark = fields_.size();
            Read a = fieldName();
            if (accept("..")) {
                Read b = fieldName();
                // The table names as resolved are compared, so a qualified end needs an equally
                // qualified partner. Two plain names both carry an empty table and pass.
                if (a.tableName != b.tableName)
                    fail("intervalo entre tabelas diferentes", at);
                const auto names = store::expandRun(a.field, b.field);
                if (names.empty())
                    fail("intervalo inválido: " + a.field + ".." + b.field, at);
                // fieldName has already recorded the two ends; they are dropped so that the names
                // of the expanded run take their place.
                fields_.resize(mark);
                for (const auto& nm : names) {
                    fields_.push_back({a.tableName, nm});
                    out.push_back(resolveSlot(a.tableName, nm));
                }
            } else {
                out.push_back(std::move(a));
            }
        } while (accept(","));
        expect(std::string_view(&close, 1));
        return out;
    }

    std::string literal()
    {
        skip();
        if (p_ >= s_.size() || s_[p_] != '\'')
            fail("esperava um texto entre aspas simples");
        // There is no escape for a quote inside a text. Two quotes in a row give the empty text,
        // which is how a condition asks for a blank field.
        const std::size_t end = s_.find('\'', p_ + 1);
        if (end == std::string_view::npos)
            fail("texto sem a aspa de fecho");
        std::string v(s_.substr(p_ + 1, end - p_ - 1));
        p_ = end + 1;
        return v;
    }
    std::vector<std::string> valueSet()
    {
        expect("{");
        std::vector<std::string> out;
        // At least one value is required: "{}" fails when literal() finds no quote. The nodes
        // therefore never hold an empty list.
        do
            out.push_back(literal());
        while (accept(","));
        expect("}");
        return out;
    }

    // A leading digit is enough to tell a number, because field names must begin with a letter.
    bool numberAhead()
    {
        const char c = peekChar();
        return std::isdigit(static_cast<unsigned char>(c)) || wordThen("num", '(') || wordThen("sum", '(');
    }
    Number number()
    {
        Number n;
        skip();
        if (std::isdigit(static_cast<unsigned char>(peekChar()))) {
            // The word takes in letters too, so "12a" is refused as a whole instead of being read
            // as 12 with "a" left over. A number too large for long long fails here as well.
            const std::string_view w = peekWord();
            auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), n.literal);
            if (ec != std::errc() || ptr != w.data() + w.size())
                fail("número inválido");
            p_ += w.size();
            n.isLiteral = true;
            return n;
        }
        if (acceptWord("num")) {
            expect("(");
            n.fields.push_back(fieldName());
            expect(")");
            return n;
        }
        if (acceptWord("sum")) {
            expect("(");
            n.fields = fieldList(')');
            return n;
        }
        fail("esperava num(...), sum(...) ou um número");
    }
    Relation relop()
    {
        struct Op {
            std::string_view text;
            Relation relation;
        };
        // Two-character operators stand first because accept() matches prefixes: with "<" ahead of
        // "<=", the text "<= 5" would leave "= 5" behind and fail as a number.
        static constexpr Op ops[] = {{"<=", Relation::LessEqual}, {">=", Relation::GreaterEqual},
                                     {"<>", Relation::Differ},    {"<", Relation::Less},
                                     {">", Relation::Greater},    {"=", Relation::Equal}};
        for (const auto& op : ops)
            if (accept(op.text))
                return op.relation;
        fail("esperava um operador de comparação");
    }

    NodePtr test()
    {
        const std::size_t at = (skip(), p_);
        // Numbers are tried first, then all/any, then a plain field, so a name is read as a field
        // only when no keyword with its bracket matches.
        if (numberAhead()) {
            auto n = std::make_unique<NumberTest>();
            n->a = number();
            n->op = relop();
            n->b = number();
            return n;
        }
        const bool isAll = wordThen("all", '[');
        const bool isAny = wordThen("any", '[');
        if (isAll || isAny) {
            // Both keywords have three letters, and the lookahead left the cursor on the first of
            // them.
            p_ += 3;
            expect("[");
            auto n = std::make_unique<ListTest>();
            n->all = isAll;
            n->fields = fieldList(']');
            if (acceptWord("notin")) {
                if (!isAll)
                    fail("any[...] notin {...} não tem sentido definido; use all[...] notin", at);
                // Each field must differ from each value, hence "<>" within a pass and and between
                // the passes.
                n->equal = false;
                n->values = valueSet();
                n->joinAnd = true;
            } else if (acceptWord("in")) {
                if (!isAny)
                    fail("all[...] in {...} não tem sentido definido; use any[...] in", at);
                // One field equal to one value is enough, hence "=" within a pass and or between
                // the passes.
                n->equal = true;
                n->values = valueSet();
                n->joinAnd = false;
            } else {
                // "<>" is tried before "=" is demanded. With a single value the joiner has no
                // effect, so joinAnd keeps its default.
                n->equal = !accept("<>");
                if (n->equal)
                    expect("=");
                n->values = {literal()};
            }
            return n;
        }
        auto n = std::make_unique<FieldTest>();
        n->field = fieldName();
        // "=" and "<>" build the same node as in and notin, with a list of one value.
        if (acceptWord("notin")) {
            n->equal = false;
            n->values = valueSet();
        } else if (acceptWord("in")) {
            n->equal = true;
            n->values = valueSet();
        } else if (accept("<>")) {
            n->equal = false;
            n->values = {literal()};
        } else if (accept("=")) {
            n->equal = true;
            n->values = {literal()};
        } else {
            fail("esperava =, <>, in ou notin depois de " + n->field.field);
        }
        return n;
    }
};

} // namespace

// Bad notation comes back as a value: the fault carries the message and `position` the offset, and
// the condition is null, so callers must check before evaluating. Fields recorded before the error
// stay in `fields`.
Compiled compileCondition(std::string_view when, const std::vector<Predicate>& predicates)
{
    Compiled c;
    try {
        Parser parser(when, predicates, c.fields);
        c.condition = parser.parseAll();
    } catch (const Fault& f) {
        c.condition.reset();
        c.fault = paradox::Status::error(paradox::Status::Code::InvalidValue, f.message);
        c.position = f.position;
    }
    return c;
}

} // namespace orv::check
