// A small JSON reader and writer for the questionnaire's export and import:
// objects keep their members in the order written (and repeated names, so
// that the caller can refuse them), texts are UTF-8, numbers are doubles.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::json {

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;                                   // String
    std::vector<Value> items;                           // Array
    std::vector<std::pair<std::string, Value>> members; // Object, in written order

    // Defined where Value is complete: a pair holding a Value is only a
    // complete type after this class ends (clang insists on it).
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    bool isNull() const { return kind == Kind::Null; }
};

// The kind's name in Portuguese, for messages ("texto", "número", ...).
const char* kindName(Value::Kind kind);

// Parses one JSON document. On malformed input returns nullopt and sets
// `error` to a Portuguese message with the line and column.
std::optional<Value> parse(std::string_view text, std::string& error);

// Appends `utf8` as a quoted JSON string. Bytes that are not valid UTF-8
// are written as the Windows-1252 character they would be on disk.
void appendString(std::string& out, std::string_view utf8);
// Whole values without a decimal point; others in the shortest form that
// reads back as the same double. Non-finite values have no JSON form: null.
void appendNumber(std::string& out, double value);

} // namespace orv::json
