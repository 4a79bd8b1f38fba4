// Real data directories for the store's tests: a unique temporary folder
// per test (under $ORV_TEST_TMP when set), installed with the program's own
// installer so that every table file is what a user's installation holds.
#pragma once

#include "store/install.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace orv::test {

using paradox_test::makeTempDir;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// Every file of a folder (recursively) with its bytes, to prove that an
// operation changed nothing.
inline std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), dir).string()] = readBytes(e.path().string());
    return out;
}

// A data directory installed by the installer, from the build's support files.
struct InstalledDir : TempDir {
    InstalledDir()
    {
        store::InstallReport r;
        const auto st = store::installFolder(path, ORV_SHARE_DIR, r);
        EXPECT_TRUE(st) << st.message();
    }
};

} // namespace orv::test
