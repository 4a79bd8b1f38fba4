// The store's names that other layers forward-declare. The store's own
// declarations live in orv::store; the few names every layer above uses
// (the data module, the prompter, the table ids) are also visible in orv
// through using-declarations, here and in the headers that define them, so
// that callers may keep writing them unqualified.
#pragma once

namespace orv::store {
class Prompter;
class TDataModuleORV;
enum class TableId;
} // namespace orv::store

namespace orv {
using store::Prompter;
using store::TableId;
using store::TDataModuleORV;
} // namespace orv
