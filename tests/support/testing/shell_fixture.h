// What the shell's window tests share: a Qt application on the offscreen
// platform, a freshly installed data folder in a temporary directory, the
// data module opened on it with a scripted prompter, and small helpers to
// look at what reached the table files.
#pragma once

#include "store/data_module.h"
#include "store/install.h"
#include "testing/scripted_prompter.h"
#include "testing/temp_dir.h"
#include "ui/context.h"
#include "ui/db_data_source.h"
#include "ui/settings.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// Qt's strings in failure reports as text, not bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The clerk's saved choices (tree width, printer) go to a folder
        // of this test run, never to the user's own settings.
        const std::string config = paradox_test::makeTempDir() + "/config";
        std::filesystem::create_directories(config);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("ORV 2005"));
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

// A unique empty folder per test, under $ORV_TEST_TMP when set.
inline std::string tempFolder(const std::string& prefix)
{
    const std::string p = paradox_test::makeTempDir() + "/" + prefix;
    std::filesystem::create_directories(p);
    return p;
}

// The data folder as the installer leaves it.
inline std::string installedFolder(const std::string& prefix)
{
    std::string folder = tempFolder(prefix) + "/dados";
    store::InstallReport report;
    paradox::Status s = store::installFolder(folder, ORV_SHARE_DIR, report);
    EXPECT_TRUE(s.isOk()) << s.message();
    return folder;
}

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        // Each test starts as a new installation: no saved choices.
        ui::UserSettings().clear();
        folder = installedFolder("shell");
        data = std::make_unique<store::TDataModuleORV>(prompter);
        context = std::make_unique<ui::Context>(*data, prompter);
        paradox::Status s = data->open(folder);
        ASSERT_TRUE(s.isOk()) << s.message();
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        context.reset();
        data.reset();
    }

    // A questionnaire as the identification dialog leaves it, written directly.
    void saveQuestionnaire(const std::string& type, const std::string& v012 = "1",
                           const std::string& numcad = "0211000001", const std::string& cnpj = "11222333000181")
    {
        for (store::TableId id : store::openOrder()) {
            paradox::Table& t = data->table(id);
            ASSERT_TRUE((t.isEmpty() ? t.append() : (t.first(), t.edit())).isOk());
            ASSERT_TRUE(t.setString("NUMCAD", numcad).isOk());
            ASSERT_TRUE(t.setString("V028", cnpj).isOk());
            ASSERT_TRUE(t.setString("V012", v012).isOk());
            ASSERT_TRUE(t.setString("TIPO_FORM", type).isOk());
            ASSERT_TRUE(t.post().isOk());
        }
    }

    // Closes the module and reads one field of a table file afresh from disk.
    struct Disk {
        std::unique_ptr<store::TDataModuleORV> m;
        paradox::Table& t(store::TableId id) { return m->table(id); }
    };
    Disk diskReport()
    {
        data->close();
        Disk d{std::make_unique<store::TDataModuleORV>(prompter)};
        paradox::Status s = d.m->open(folder);
        EXPECT_TRUE(s.isOk()) << s.message();
        return d;
    }

    // Texts of every box the prompter was shown, in order.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> r;
        for (const store::Prompt& p : prompter.shown)
            r.push_back(p.text);
        return r;
    }

    ScriptedPrompter prompter;
    std::string folder;
    std::unique_ptr<store::TDataModuleORV> data;
    std::unique_ptr<ui::Context> context;
};

inline std::string screenshots()
{
    std::string d = std::string(ORV_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d;
}

} // namespace orv::test
