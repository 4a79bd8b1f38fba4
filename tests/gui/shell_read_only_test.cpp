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
class ComoUsuarioComum {
public:
    ComoUsuarioComum()
    {
        if (::geteuid() != 0)
            return;
        const passwd* p = ::getpwnam("nobody");
        if (!p || ::setresuid(p->pw_uid, p->pw_uid, 0) != 0)
            falhou_ = true;
        else
            trocou_ = true;
    }
    ~ComoUsuarioComum()
    {
        if (trocou_)
            (void)!::setresuid(0, 0, 0);
    }
    bool falhou() const { return falhou_; }

private:
    bool trocou_ = false;
    bool falhou_ = false;
};

void protege(const fs::path& pasta, bool protegida)
{
    using fs::perms;
    const perms arquivo = protegida ? perms::owner_read | perms::group_read | perms::others_read
                                    : perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    const perms dir = arquivo | perms::owner_exec | perms::group_exec | perms::others_exec;
    for (const auto& e : fs::directory_iterator(pasta))
        fs::permissions(e.path(), e.is_directory() ? dir : arquivo);
    fs::permissions(pasta, dir);
}

class ReadOnlyTest : public TreeTest {
protected:
    void TearDown() override
    {
        usuario.reset();
        protege(pasta, false);
        TreeTest::TearDown();
    }
    std::unique_ptr<ComoUsuarioComum> usuario;
};

TEST_F(ReadOnlyTest, SaidOnceOpenedForReadingAndTypingRefusedAloud)
{
    gravaQuestionario("S");
    dados->close();
    // The folders above the data folder let an ordinary user through.
    for (fs::path p = fs::path(pasta).parent_path(); p.has_relative_path() && p != fs::temp_directory_path();
         p = p.parent_path()) {
        fs::permissions(p,
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        if (p.filename().string().find('-') != std::string::npos)
            break; // the test's own temporary folder
    }
    protege(pasta, true);
    usuario = std::make_unique<ComoUsuarioComum>();
    ASSERT_FALSE(usuario->falhou());
    if (::access(pasta.c_str(), R_OK | X_OK) != 0)
        GTEST_SKIP() << "um usuário comum não alcança " << pasta << ": " << std::strerror(errno);
    ASSERT_TRUE(dados->open(pasta).isOk());
    const auto antes = std::filesystem::last_write_time(pasta + "/T_0511.DB");

    ASSERT_TRUE(app::warnIfReadOnly(*dados, prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Information);
    EXPECT_NE(prompter.shown[0].text.find("somente para consulta"), std::string::npos) << prompter.shown[0].text;
    contexto->readOnly = true;
    prompter.clear();

    w = std::make_unique<app::TFrmPrincipal>(*contexto);
    w->aoEncerrar = [] {};
    erros = new errors::TFrmRelacaoErros(prompter, "", w.get());
    w->setRelacaoErros(erros);
    w->show();
    w->Preenchimento1Click();
    assenta();
    // Opening a block marks no check box on disk, and says nothing.
    clica(QStringLiteral("BLOCO 05"));
    ASSERT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_TRUE(prompter.shown.empty()) << textos().front();

    digita("TFrmBloco05", "V0504", QStringLiteral("5"));
    EXPECT_EQ(textos(), (std::vector<std::string>{ui::Context::kReadOnlyText}));
    EXPECT_EQ(caixa("TFrmBloco05", "V0504")->text(), QString());

    // A validation shows its list, with no word about the copy it cannot save.
    prompter.clear();
    w->SBValidaInformacoesClick();
    EXPECT_TRUE(erros->isVisible());
    EXPECT_TRUE(prompter.shown.empty()) << textos().front();

    prompter.answer(store::PromptButton::Ok);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma a saída do Sistema"}));
    EXPECT_EQ(std::filesystem::last_write_time(pasta + "/T_0511.DB"), antes);
    EXPECT_FALSE(fs::exists(pasta + "/LISTAGEM.CDS"));
}

TEST_F(ReadOnlyTest, AWritableFolderSaysNothing)
{
    EXPECT_FALSE(app::warnIfReadOnly(*dados, prompter));
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
} // namespace orv::test
