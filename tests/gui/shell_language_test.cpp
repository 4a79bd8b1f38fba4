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

// Installs the Portuguese texts on the application, then builds two of Qt's own windows and
// compares the words they show. Menu entries pass through a helper that skips separators and
// strips mnemonic marks and the shortcut after the tab, so "&Undo\tCtrl+Z" would compare as
// "Undo". The installation must come first, because Qt looks these texts up while it builds the
// windows.
QStringList texts(const QMenu& menu)
{
    QStringList r;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator())
            r << a->text().remove(u'&').section(u'\t', 0, 0);
    return r;
}

TEST(Language, QtsOwnTextsComeInBrazilianPortuguese)
{
    QApplication& app = application();
    ASSERT_TRUE(app::installPortuguese(app));
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    const QStringList items = texts(*menu);
    EXPECT_TRUE(items.contains(QStringLiteral("Desfazer"))) << items.join(u'|').toStdString();
    // The English words are checked as absent too, so a half-translated menu fails even when
    // "Desfazer" is there.
    EXPECT_FALSE(items.contains(QStringLiteral("Undo"))) << items.join(u'|').toStdString();
    EXPECT_FALSE(items.contains(QStringLiteral("Paste"))) << items.join(u'|').toStdString();

    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text().remove(u'&');
    // Button texts lose their mnemonic mark above; otherwise "&Cancel" would slip past this check.
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(u'|').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Print"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(u'|').toStdString();
}

} // namespace
} // namespace orv::test
