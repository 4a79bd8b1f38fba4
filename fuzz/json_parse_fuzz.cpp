// Parses arbitrary text as the JSON reader of `orv importa` does. What it
// accepts must write back and read again to the same text (the writer's
// output is a fixed point), and what it refuses must come with a message.
#include "store/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void write(std::string& out, const orv::json::Value& v)
{
    using Kind = orv::json::Value::Kind;
    switch (v.kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += v.boolean ? "true" : "false";
        break;
    case Kind::Number:
        orv::json::appendNumber(out, v.number);
        break;
    case Kind::String:
        orv::json::appendString(out, v.text);
        break;
    case Kind::Array:
        out += '[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i)
                out += ',';
            write(out, v.items[i]);
        }
        out += ']';
        break;
    case Kind::Object:
        out += '{';
        for (size_t i = 0; i < v.members.size(); ++i) {
            if (i)
                out += ',';
            orv::json::appendString(out, v.members[i].first);
            out += ':';
            write(out, v.members[i].second);
        }
        out += '}';
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto v = orv::json::parse(text, error);
    if (!v) {
        if (error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    std::string once;
    write(once, *v);
    const auto again = orv::json::parse(once, error);
    if (!again) {
        std::fprintf(stderr, "own output refused: %s\n%s\n", error.c_str(), once.c_str());
        std::abort();
    }
    std::string twice;
    write(twice, *again);
    if (twice != once) {
        std::fprintf(stderr, "not a fixed point:\n%s\n%s\n", once.c_str(), twice.c_str());
        std::abort();
    }
    return 0;
}
