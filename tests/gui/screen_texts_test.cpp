// What the screen tells the clerk: a message box never cuts its caption,
// the empty main window says what to do next, and how the last command
// ended stays in the status bar until another says otherwise.
#include "testing/tree_fixture.h"

#include "ui/prompter_qt.h"

#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>

namespace orv::test {
namespace {

using Texts = TreeTest;

TEST_F(Texts, AMessageBoxIsAtLeastAsWideAsItsCaption)
{
    application();
    for (const char* caption : {"ORV 2005", "ORV 2005 - Módulo Informante", "ZOLT - ORV 2005", "CONFIRMAÇÃO"}) {
        store::Prompt p;
        p.caption = caption;
        p.text = "OK";
        std::unique_ptr<QMessageBox> box = ui::QtPrompter::makeBox(p);
        box->show();
        settle();
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int needed = QFontMetrics(font).horizontalAdvance(QString::fromUtf8(caption));
        // The caption plus room for the frame's buttons.
        EXPECT_GE(box->width(), needed + 3 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight)) << caption;
        box->close();
    }
}

TEST_F(Texts, TheEmptyMainWindowSaysWhatToDoNext)
{
    // A new installation: create, then fill in.
    {
        app::TFrmPrincipal j(*context);
        j.show();
        settle();
        ASSERT_TRUE(j.nextStepLabel->isVisible());
        EXPECT_TRUE(j.nextStepLabel->text().contains(QStringLiteral("F3")));
        EXPECT_TRUE(j.nextStepLabel->text().contains(QStringLiteral("F5")));
    }
    // With a questionnaire: fill it in; the tree shown, nothing more to say.
    make("H");
    ASSERT_TRUE(w->nextStepLabel->isVisible());
    EXPECT_FALSE(w->nextStepLabel->text().contains(QStringLiteral("F3")));
    EXPECT_TRUE(w->nextStepLabel->text().contains(QStringLiteral("F5")));
    w->Preenchimento1Click();
    settle();
    EXPECT_FALSE(w->nextStepLabel->isVisible());
}

TEST_F(Texts, AValidationsOutcomeStaysThroughHoversAndAJumpFromTheList)
{
    make("S");
    w->Preenchimento1Click();
    settle();
    w->SBValidaInformacoesClick();
    ASSERT_GT(errors->ListBoxRelacaoErros->count(), 0);
    const QString said = w->outcome();
    const int n = errors->ListBoxRelacaoErros->count();
    EXPECT_EQ(said, n == 1 ? QStringLiteral("Validação concluída: 1 erro")
                           : QStringLiteral("Validação concluída: %1 erros").arg(n));
    // Hovering the tool bar shows its hints and wipes them again.
    for (const QString& tip : {QStringLiteral("Help Geral"), QString()}) {
        QStatusTipEvent e(tip);
        QApplication::sendEvent(w.get(), &e);
    }
    EXPECT_EQ(w->outcome(), said);
    EXPECT_TRUE(w->outcomeLabel->isVisible());
    // A jump from the list to a block.
    errors->ListBoxRelacaoErros->setCurrentRow(0);
    QTest::keyClick(errors->ListBoxRelacaoErros, Qt::Key_Return);
    settle();
    EXPECT_EQ(w->outcome(), said);
    EXPECT_TRUE(w->outcomeLabel->isVisible());
}

} // namespace
} // namespace orv::test
