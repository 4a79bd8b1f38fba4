// Qt's own windows in the clerk's language: the context menu of every box
// and the printer set-up dialog come in Brazilian Portuguese, and numbers
// follow the pt_BR locale.
#include "testing/shell_fixture.h"

#include "app/application.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace orv::test {
namespace {

QStringList textos(const QMenu& menu)
{
    QStringList r;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator())
            r << a->text().remove(u'&').section(u'\t', 0, 0);
    return r;
}

TEST(Language, QtsOwnTextsComeInBrazilianPortuguese)
{
    QApplication& app = aplicacao();
    ASSERT_TRUE(app::installPortuguese(app));
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

    QLineEdit caixa;
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    const QStringList itens = textos(*menu);
    EXPECT_TRUE(itens.contains(QStringLiteral("Desfazer"))) << itens.join(u'|').toStdString();
    EXPECT_FALSE(itens.contains(QStringLiteral("Undo"))) << itens.join(u'|').toStdString();
    EXPECT_FALSE(itens.contains(QStringLiteral("Paste"))) << itens.join(u'|').toStdString();

    QPrinter impressora;
    QPrintDialog dialogo(&impressora);
    QStringList botoes;
    for (const QPushButton* b : dialogo.findChildren<QPushButton*>())
        botoes << b->text().remove(u'&');
    EXPECT_FALSE(botoes.contains(QStringLiteral("Cancel"))) << botoes.join(u'|').toStdString();
    EXPECT_FALSE(botoes.contains(QStringLiteral("Print"))) << botoes.join(u'|').toStdString();
    EXPECT_TRUE(botoes.contains(QStringLiteral("Cancelar"))) << botoes.join(u'|').toStdString();
}

} // namespace
} // namespace orv::test
