// A unique temporary folder per test, under $ORV_TEST_TMP when set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace paradox_test {

// Makes throwaway folders for tests and reads, writes and lists the files in them. TempDir takes
// its folder from makeTempDir and removes it with its contents on destruction; a folder taken from
// makeTempDir directly stays until its caller deletes it. The file helpers keep no state and work
// on any path.
inline std::string makeTempDir()
{
    namespace fs = std::filesystem;
    const char* root = std::getenv("ORV_TEST_TMP");
    fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "paradox";
    // Parameterized tests have slashes in their names: "Sizes/Foo.Bar/0" becomes
    // "Sizes_Foo.Bar_0", one path component, since mkdtemp creates no missing parents.
    for (char& c : name)
        if (c == '/')
            c = '_';
    fs::path dir = base / (name + "-XXXXXX");
    std::string tmpl = dir.string();
    // mkdtemp overwrites the six X's in place, so tmpl then holds the real path.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

struct TempDir {
    std::string path = makeTempDir();
    TempDir() = default;
    // A copy would remove the same folder a second time, while the other still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ec;
        // A test may have left the folder read-only, which would block deleting its entries; the
        // error code keeps the destructor from throwing.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder (not below it).
inline std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The names in a folder that begin with a dot (what a run keeps hidden
// until it is done), sorted.
inline std::vector<std::string> hiddenNamesIn(const std::string& dir)
{
    std::vector<std::string> hidden;
    // The set iterates in order, so the result needs no sort.
    for (const std::string& name : namesIn(dir))
        if (name.front() == '.')
            hidden.push_back(name);
    return hidden;
}

} // namespace paradox_test
