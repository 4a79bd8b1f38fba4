// Real data directories for the store's tests: a unique temporary folder
// per test (under $ORV_TEST_TMP when set), installed with the program's own
// installer so that every table file is what a user's installation holds.
#pragma once

#include "store/install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace orv::test {

inline std::string makeTempDir()
{
    namespace fs = std::filesystem;
    const char* root = std::getenv("ORV_TEST_TMP");
    const fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "store";
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string tmpl = (base / (name + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

struct TempDir {
    std::string path = makeTempDir();
    TempDir() = default;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
        store::RelatoInstalacao r;
        const auto st = store::instalaPasta(path, ORV_SHARE_DIR, r);
        EXPECT_TRUE(st) << st.message();
    }
};

} // namespace orv::test
