// One error value for the whole table engine: no exceptions cross its
// boundary. A failed Status carries a message in Portuguese that names the
// file (and field, where there is one), ready to be shown to the clerk as is.
#pragma once

#include <string>
#include <utility>

namespace orv::paradox {

class [[nodiscard]] Status {
public:
    enum class Code {
        Ok,
        NotFound,       // file or field does not exist
        Corrupt,        // truncated, damaged or foreign file
        SchemaMismatch, // the file's fields differ from what the caller expects
        ReadOnly,       // file or folder cannot be written
        Locked,         // another process holds the table
        InvalidValue,   // a value of the wrong type or too wide for its field
        Refused,        // the validation hook refused a value
        WrongState,     // e.g. post without edit/insert, table closed
        IoError,        // any other system error
        Unfinished      // the change is committed but not all in place; the next open finishes it
    };

    Status() = default;
    static Status ok() { return {}; }
    static Status error(Code code, std::string message) { return Status(code, std::move(message)); }

    bool isOk() const { return code_ == Code::Ok; }
    explicit operator bool() const { return isOk(); }
    Code code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
    Code code_ = Code::Ok;
    std::string message_;
};

} // namespace orv::paradox
