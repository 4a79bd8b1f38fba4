// The set-up the store and submission benchmarks share: a data folder in a
// fresh temporary folder of this process, every field of every table
// holding a value as wide as a clerk would type it.
#pragma once

#include "store/schema.h"
#include "testing/tables_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

namespace orv::bench {

// Texts with accents, numbers of a few digits, a long observation.
inline std::map<std::string, std::string> everyField()
{
    std::map<std::string, std::string> out;
    for (const auto& ts : store::schema())
        for (const auto& f : ts.def.fields) {
            std::string v;
            if (f.name == "NUMCAD")
                v = "0211000001";
            else if (f.type == paradox::FieldType::Number)
                v = "1234";
            else if (f.type == paradox::FieldType::Memo)
                for (int i = 0; i < 200; ++i)
                    v += "observação ";
            else
                v = f.size >= 8 ? "São José" : std::string(static_cast<size_t>(std::min(f.size, 4)), '7');
            out[std::string(ts.name) + "." + f.name] = v;
        }
    return out;
}

// `root()` is removed with the object; the filled tables are in `data()`,
// a folder of it.
class FilledFolder {
public:
    explicit FilledFolder(std::string_view tag)
        : root_((std::filesystem::temp_directory_path() /
                 ("orv_" + std::string(tag) + "_bench_" + std::to_string(::getpid())))
                    .string()),
          data_(root_ + "/dados")
    {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(data_);
        status_ = check::testing::makeDataFolder(data_, everyField());
    }
    ~FilledFolder() { std::filesystem::remove_all(root_); }
    FilledFolder(const FilledFolder&) = delete;
    FilledFolder& operator=(const FilledFolder&) = delete;

    const std::string& root() const { return root_; }
    const std::string& data() const { return data_; }
    // False, the benchmark skipped with the reason, when the tables could
    // not be made.
    bool ready(benchmark::State& state) const
    {
        if (!status_)
            state.SkipWithError(status_.message().c_str());
        return bool(status_);
    }

private:
    std::string root_;
    std::string data_;
    paradox::Status status_ = paradox::Status::ok();
};

} // namespace orv::bench
