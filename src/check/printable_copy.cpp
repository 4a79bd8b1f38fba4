#include "check/printable_copy.h"

#include "paradox/files.h"
#include "store/json.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace orv::check {

namespace {

using paradox::Status;
namespace files = paradox::files;

// {"LISTAGEM": [{"MENSAGEM": "..."}, ...]}: one object per record, so that
// the file reads as the one-field table it stands for.
constexpr const char* kTableKey = "LISTAGEM";
constexpr const char* kFieldKey = "MENSAGEM";
// Far above any list of the rule sets (some hundred lines); a bigger file is
// not a copy of ours.
constexpr std::uint64_t kLargestCopy = 16u << 20;

std::string pathIn(const std::string& folder, const char* name) { return files::join(folder, name); }

Status ioError(const std::string& what, int error)
{
    const Status::Code code =
        (error == EACCES || error == EPERM || error == EROFS) ? Status::Code::ReadOnly : Status::Code::IoError;
    return Status::error(code, what + ": " + files::systemMessage(error) + ".");
}

// The record's text, or nullptr when the value is not a record of ours.
const std::string* messageOf(const json::Value& row)
{
    if (row.kind != json::Value::Kind::Object || row.members.size() != 1)
        return nullptr;
    const auto& [name, value] = row.members.front();
    if (name != kFieldKey || value.kind != json::Value::Kind::String)
        return nullptr;
    return &value.text;
}

} // namespace

Status writePrintableCopy(const std::string& folder, const std::vector<std::string>& messages)
{
    std::string doc = "{\"";
    doc += kTableKey;
    doc += "\": [";
    bool first = true;
    for (const std::string& m : messages) {
        doc += first ? "\n  {\"" : ",\n  {\"";
        first = false;
        doc += kFieldKey;
        doc += "\": ";
        json::appendString(doc, m);
        doc += '}';
    }
    doc += messages.empty() ? "]}\n" : "\n]}\n";

    // The engine's output write: the old copy or the new one is there
    // after a crash, never a part of one.
    const std::string path = pathIn(folder, printableCopyName);
    ::unlink((path + ".orvtmp").c_str()); // left by an older crash, if anything
    if (const Status written = files::writeOutput(path, doc); !written)
        return Status::error(written.code(), "Não foi possível gravar a cópia para impressão da relação de erros. " +
                                                 written.message());
    return Status::ok();
}

Status readPrintableCopy(const std::string& folder, std::vector<std::string>& messages)
{
    messages.clear();
    const std::string path = pathIn(folder, printableCopyName);
    std::string bytes;
    std::uint64_t size = 0;
    const files::IoResult r = files::readFile(path, 0, kLargestCopy, bytes, size);
    if (r.result == files::Result::NotFound && r.error == ENOENT)
        return Status::ok();
    if (r.result != files::Result::Ok)
        return ioError("Não foi possível ler a cópia para impressão da relação de erros (" + path + ")", r.error);

    const Status corrupt = Status::error(Status::Code::Corrupt, "O arquivo " + path + " está danificado.");
    if (size > bytes.size())
        return corrupt;
    std::string error;
    const std::optional<json::Value> doc = json::parse(bytes, error);
    if (!doc || doc->kind != json::Value::Kind::Object || doc->members.size() != 1 ||
        doc->members.front().first != kTableKey || doc->members.front().second.kind != json::Value::Kind::Array)
        return corrupt;
    std::vector<std::string> read;
    for (const json::Value& row : doc->members.front().second.items) {
        const std::string* text = messageOf(row);
        if (!text)
            return corrupt;
        read.push_back(*text);
    }
    messages = std::move(read);
    return Status::ok();
}

Status setAsideDamagedCopy(const std::string& folder)
{
    const std::string from = pathIn(folder, printableCopyName);
    const std::string to = pathIn(folder, damagedCopyName);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return ioError("Não foi possível renomear " + from + " para " + to, errno);
    return Status::ok();
}

} // namespace orv::check
