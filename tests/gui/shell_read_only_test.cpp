// A data folder that cannot be written (a mounted medium, a protected
// folder): said once at start, the questionnaire opens for reading, the
// program writes nothing by itself, and typing is refused with a message.
#include "testing/tree_fixture.h"

#include "app/startup.h"
#include "ui/context.h"

#include <QStatusBar>

#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Root passes every permission test; for the length of a scope the process
// runs as an ordinary user, keeping the right to come back.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        const passwd* p = ::getpwnam("nobody");
        if (!p || ::setresuid(p->pw_uid, p->pw_uid, 0) != 0)
            failed_ = true;
        else
            changed_ = true;
    }
    ~AsOrdinaryUser()
    {
        if (changed_)
            (void)!::setresuid(0, 0, 0);
    }
    bool failed() const { return failed_; }

private:
    bool changed_ = false;
    bool failed_ = false;
};

void protect(const fs::path& folder, bool protectedFolder)
{
    using fs::perms;
    const perms file = protectedFolder
                           ? perms::owner_read | perms::group_read | perms::others_read
                           : perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    const perms dir = file | perms::owner_exec | perms::group_exec | perms::others_exec;
    for (const auto& e : fs::directory_iterator(folder))
        fs::permissions(e.path(), e.is_directory() ? dir : file);
    fs::permissions(folder, dir);
}

class ReadOnlyTest : public TreeTest {
protected:
    void TearDown() override
    {
        user.reset();
        protect(folder, false);
        TreeTest::TearDown();
    }
    std::unique_ptr<AsOrdinaryUser> user;
};

TEST_F(ReadOnlyTest, SaidOnceOpenedForReadingAndTypingRefusedAloud)
{
    saveQuestionnaire("S");
    data->close();
    // The folders above the data folder let an ordinary user through.
    for (fs::path p = fs::path(folder).parent_path(); p.has_relative_path() && p != fs::temp_directory_path();
         p = p.parent_path()) {
        fs::permissions(p,
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        if (p.filename().string().find('-') != std::string::npos)
            break; // the test's own temporary folder
    }
    protect(folder, true);
    user = std::make_unique<AsOrdinaryUser>();
    ASSERT_FALSE(user->failed());
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        GTEST_SKIP() << "um usuário comum não alcança " << folder << ": " << std::strerror(errno);
    ASSERT_TRUE(data->open(folder).isOk());
    const auto before = std::filesystem::last_write_time(folder + "/T_0511.DB");

    ASSERT_TRUE(app::warnIfReadOnly(*data, prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Information);
    EXPECT_NE(prompter.shown[0].text.find("somente para consulta"), std::string::npos) << prompter.shown[0].text;
    context->readOnly = true;
    prompter.clear();

    w = std::make_unique<app::TFrmPrincipal>(*context);
    w->onEnd = [] {};
    errors = new errors::TFrmRelacaoErros(prompter, "", w.get());
    w->setErrorList(errors);
    w->show();
    w->Preenchimento1Click();
    settle();
    // Opening a block marks no check box on disk, and says nothing.
    click(QStringLiteral("BLOCO 05"));
    ASSERT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_TRUE(prompter.shown.empty()) << texts().front();

    typeIn("TFrmBloco05", "V0504", QStringLiteral("5"));
    EXPECT_EQ(texts(), (std::vector<std::string>{ui::Context::kReadOnlyText}));
    EXPECT_EQ(box("TFrmBloco05", "V0504")->text(), QString());

    // A validation shows its list, with no word about the copy it cannot save.
    prompter.clear();
    w->SBValidaInformacoesClick();
    EXPECT_TRUE(errors->isVisible());
    EXPECT_TRUE(prompter.shown.empty()) << texts().front();

    prompter.answer(store::PromptButton::Ok);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Confirma a saída do Sistema"}));
    EXPECT_EQ(std::filesystem::last_write_time(folder + "/T_0511.DB"), before);
    EXPECT_FALSE(fs::exists(folder + "/LISTAGEM.CDS"));
}

TEST_F(ReadOnlyTest, AWritableFolderSaysNothing)
{
    EXPECT_FALSE(app::warnIfReadOnly(*data, prompter));
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
} // namespace orv::test
