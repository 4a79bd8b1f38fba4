// The engine's messages, in Portuguese, each naming the file (and field).
#pragma once

#include "paradox/status.h"

#include <string>

namespace orv::paradox::msg {

Status notFound(const std::string& file, const std::string& dir);
Status corrupt(const std::string& file, const std::string& reason);
Status schemaMismatch(const std::string& file, const std::string& detail);
Status readOnly(const std::string& file);
Status locked(const std::string& file);
Status ioError(const std::string& file, const std::string& action, int error);
Status alreadyExists(const std::string& file);
Status badDefinition(const std::string& table, const std::string& detail);
Status unknownField(const std::string& file, const std::string& field);
Status notANumber(const std::string& file, const std::string& field, const std::string& text);
Status tooWide(const std::string& file, const std::string& field, int width);
// "Windows-1252", "página de código 437".
std::string codePageName(int codePage);
Status notEncodable(const std::string& file, const std::string& field, const std::string& character = {},
                    int codePage = 1252);
// An encrypted table: protected by a password, not damaged.
Status passwordProtected(const std::string& file);
// A field type code the format does not define.
Status unknownFieldType(const std::string& file, const std::string& field, int code);
Status unknownCodePage(const std::string& file, int codePage);
// Writing to a table with a field of a type the engine only reads.
Status notWritableType(const std::string& file, const std::string& field, const std::string& typeName);
Status refused(const std::string& file, const std::string& field);
Status wrongState(const std::string& file, const std::string& what);
Status duplicateKey(const std::string& file);
// A file of the table that holds data is missing while others are there.
Status missingData(const std::string& file, const std::string& dir);
// The folder itself cannot be listed.
Status unlistable(const std::string& dir, int error);
// A FIFO, device, folder or dangling link where a table file should be.
Status notRegular(const std::string& file, const std::string& kind);
Status memoTooLong(const std::string& file, const std::string& field, unsigned long long length);
Status noSpace(const std::string& file, int error);
// What open() said it repaired: an index rebuilt from the data.
std::string indexRebuilt(const std::string& file, const std::string& why);
// An index that disagrees with the data where it cannot be rebuilt.
Status indexUnusable(const std::string& file, const std::string& dir, const std::string& why, bool readOnlyFolder);
// The engine ran out of memory (a file far too large, say).
Status outOfMemory(const std::string& file);

} // namespace orv::paradox::msg
