/*
 * Answers field reads from the data module's tables, as text, without caching.
 */
#include "check/data_module_reader.h"

namespace orv::check {

std::string DataModuleReader::text(std::string_view field) const
{
    return module_.TabelaDoCampo(field).asString(field);
}

std::string DataModuleReader::textIn(std::string_view table, std::string_view field) const
{
    const auto id = store::findTable(table);
    // An unknown table name reads as empty text.
    if (!id)
        return {};
    return module_.table(*id).asString(field);
}

} // namespace orv::check
