// Forward declarations of the store's names that headers of other layers
// take by reference, so that they need not include the whole store.
#pragma once

namespace orv::store {
class Prompter;
class TDataModuleORV;
enum class TableId;
} // namespace orv::store
