// Received archives made the way a respondent's submission makes them: the
// ten tables created and filled in a work folder, then their 23 files zipped
// under bare names. For the receiving end's tests and benchmarks.
#pragma once

#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"
#include "testing/zip_builder.h"

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace orv::test {

using Answers = std::map<std::string, std::string>;

// The 23 files of a filled questionnaire folder, name -> bytes.
inline std::map<std::string, std::string> tableFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string().rfind("T_", 0) == 0)
            files[e.path().filename().string()] = paradox_test::readBytes(e.path().string());
    return files;
}

// Creates the tables in `folder` (which must hold none yet) with `answers`.
inline void writeQuestionnaire(const std::string& folder, const Answers& answers)
{
    std::filesystem::create_directories(folder);
    const auto st = check::testing::makeDataFolder(folder, answers);
    if (!st)
        throw std::runtime_error(st.message());
}

// Zips the files; `edit` may change, drop or add entries first. Every entry
// carries the DOS date `dosDate` (1980-01-01 by default).
inline std::string zipFiles(std::map<std::string, std::string> files,
                            const std::function<void(std::map<std::string, std::string>&)>& edit = {},
                            std::uint16_t dosDate = 0x21)
{
    if (edit)
        edit(files);
    zip_test::ZipBuilder zip;
    zip.dated(dosDate);
    for (const auto& [name, bytes] : files)
        zip.add(name, bytes);
    return zip.bytes();
}

// Answers of a questionnaire of form type `tipo` with identification.
inline Answers identified(const std::string& type, const std::string& numcad,
                          const std::string& cnpj = "11222333000181")
{
    Answers a;
    for (const char* t :
         {"T_CAD", "T_0104", "T_0511", "T_0511A", "T_1213", "T_1213A", "T_1416", "T_1720", "T_2124", "T_OBS"}) {
        a[std::string(t) + ".NUMCAD"] = numcad;
        a[std::string(t) + ".TIPO_FORM"] = type;
        a[std::string(t) + ".V028"] = cnpj;
        a[std::string(t) + ".V012"] = "1";
    }
    return a;
}

} // namespace orv::test
