// The printable copy of the error list: LISTAGEM.CDS in the data folder,
// one string field MENSAGEM, in the client-dataset XML data-packet form.
// Written durably (temporary file, fsync, rename over).
#pragma once

#include "paradox/status.h"

#include <string>
#include <vector>

namespace orv::check {

inline constexpr const char* printableCopyName = "LISTAGEM.CDS";

paradox::Status writePrintableCopy(const std::string& folder, const std::vector<std::string>& messages);
// Missing file: Ok with no messages (no run has written it yet).
paradox::Status readPrintableCopy(const std::string& folder, std::vector<std::string>& messages);

} // namespace orv::check
