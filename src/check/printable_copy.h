// The printable copy of the error list: LISTAGEM.CDS in the data folder, one
// record per message with its one text field MENSAGEM, kept as a small JSON
// document. Nothing but this program reads it: it is only the saved copy of
// the last error list, and losing it loses no answer.
#pragma once

#include "paradox/status.h"

#include <string>
#include <vector>

namespace orv::check {

inline constexpr const char* printableCopyName = "LISTAGEM.CDS";
// Where a copy that cannot be read is set aside, so that it is told once.
inline constexpr const char* damagedCopyName = "LISTAGEM.CDS.danificado";

// Replaces the copy durably (the engine's temporary file, fsync, rename).
paradox::Status writePrintableCopy(const std::string& folder, const std::vector<std::string>& messages);
// Missing file: Ok with no messages (no run has written it yet). A file that
// is not a copy of ours: Code::Corrupt, no messages.
paradox::Status readPrintableCopy(const std::string& folder, std::vector<std::string>& messages);
// Moves a damaged copy aside under damagedCopyName (replacing an older one).
paradox::Status setAsideDamagedCopy(const std::string& folder);

} // namespace orv::check
