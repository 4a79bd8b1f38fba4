// The engine's messages, in Portuguese, each naming the file (and field).
#pragma once

#include "paradox/status.h"

#include <string>

namespace paradox::msg {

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
Status notEncodable(const std::string& file, const std::string& field);
Status refused(const std::string& file, const std::string& field);
Status wrongState(const std::string& file, const std::string& what);
Status duplicateKey(const std::string& file);

} // namespace paradox::msg
