// Small routines that several parts of the program share: the copy of the
// establishment's identification into the maintaining entity's block, and
// the close / reopen of one table around the blank printout.
#pragma once

#include "paradox/table.h"

namespace orv::store {

// Copies the establishment's identification (block 02, in `source`, the
// T_CAD table) into the maintaining entity's fields (block 04, in `target`,
// T_0104), and the target's own administrative sphere V032 into V0414.
// The number V024 goes over only when it is not 0; the state V048 and the
// district V0410 are left alone, the e-mail is not copied. The target is
// left in edit state, not posted. Stops at the first field the target
// refuses and returns its Status.
//
// Block 02 holds four characters for each DDD, block 04 two: a DDD that
// does not fit loses its leading zeros (the trunk prefix, "061" -> "61").
// When a value still does not fit its block 04 field, nothing at all is
// copied and an InvalidValue Status says which field and why.
paradox::Status CopiaIdentificacao(paradox::Table& source, paradox::Table& target);

// Closes a table, remembering its file so that AbreTabela can open it
// again. A pending edit is dropped: callers post first.
void FechaTabela(paradox::Table& table);
// Opens again a table closed by FechaTabela, from the same folder and file.
// Ok, doing nothing, when the table is already open.
paradox::Status AbreTabela(paradox::Table& table);

} // namespace orv::store
