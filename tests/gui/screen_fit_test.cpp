// Every window fits a 1366×768 screen at the desktop scales a clerk meets
// (1, 1.25, 1.5), or scrolls, with its buttons in sight. Each scale runs in
// a process of its own (Qt takes the scale and the screen when it starts):
// the case per scale starts this program again on the one child case.
#include "testing/tree_fixture.h"

#include "app/block_routing.h"
#include "app/block_tree.h"
#include "app/frm_sobre.h"
#include "entry/frm_bloco01.h"
#include "submit/ui/frm_grava_disquete.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::test {
namespace {

constexpr const char* kChildVariable = "ORV_FIT_SCALE";

// Whole inside `area`.
::testing::AssertionResult inside(const QRect& r, const QRect& area, const std::string& what)
{
    // A fractional scale rounds the screen's size one way and a maximised
    // window's the other: one pixel is not a window off the screen.
    if (area.adjusted(0, 0, 1, 1).contains(r))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                         << r.height() << " leaves the screen's " << area.width() << "x"
                                         << area.height();
}

// A widget that the clerk can see whole inside its window.
::testing::AssertionResult seenWhole(QWidget* w)
{
    if (!w || !w->isVisible())
        return ::testing::AssertionFailure() << "hidden";
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    if (!w->window()->rect().contains(r) || w->visibleRegion().boundingRect().size() != w->size())
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " cut off";
    return ::testing::AssertionSuccess();
}

class ScreenFitChild : public TreeTest {
protected:
    void SetUp() override
    {
        if (!std::getenv(kChildVariable))
            GTEST_SKIP() << "run by ScreenFit at each scale";
        TreeTest::SetUp();
    }
    QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    std::string scale() const { return std::getenv(kChildVariable); }
};

TEST_F(ScreenFitChild, EveryWindowFitsTheScreen)
{
    // The screen as this scale makes it.
    const double s = std::atof(scale().c_str());
    ASSERT_NEAR(screenArea().width(), 1366 / s, 2);
    ASSERT_NEAR(screenArea().height(), 768 / s, 2);

    // The identification dialog, with its last box and its buttons reachable.
    {
        app::TFrmPrincipal j(*context);
        j.loadTree = [](app::TFrmPrincipal&, const std::string&) {};
        j.show();
        j.newFormAction->trigger();
        settle();
        entry::TFrmBloco01* d = j.FrmBloco01;
        ASSERT_TRUE(d);
        EXPECT_TRUE(inside(d->frameGeometry(), screenArea(), "identification dialog"));
        EXPECT_TRUE(seenWhole(d->btnOk));
        EXPECT_TRUE(seenWhole(d->btnCancel));
        d->rbHospital->click();
        d->rbSingle->click();
        d->NUMCAD->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(d->NUMCAD, QStringLiteral("0211000001"));
        QTest::keyClick(d->NUMCAD, Qt::Key_Tab); // to V028 across the disabled V015
        settle();
        EXPECT_EQ(QApplication::focusWidget(), d->V028);
        EXPECT_TRUE(seenWhole(d->V028));
        EXPECT_TRUE(
            d->grab().save(QString::fromStdString(screenshots() + "/Identificacao_escala_" + scale() + ".png")));
        prompter.clear();
        d->close();
        settle();
    }

    make("H");
    EXPECT_TRUE(inside(w->frameGeometry(), screenArea(), "main window"));
    EXPECT_LE(w->minimumSizeHint().width(), screenArea().width());
    EXPECT_LE(w->minimumSizeHint().height(), screenArea().height());

    // The about box and the wizard, every page with its buttons.
    w->aboutTriggered();
    settle();
    ASSERT_TRUE(w->FrmSobre);
    EXPECT_TRUE(inside(w->FrmSobre->frameGeometry(), screenArea(), "about box"));
    w->FrmSobre->close();

    submit::ui::TfrmGravaDisquete* a = w->makeWizard();
    a->show();
    settle();
    EXPECT_TRUE(inside(a->frameGeometry(), screenArea(), "wizard"));
    EXPECT_TRUE(seenWhole(a->BitBtnProximo));
    // Each page as the clerk sees it at this scale.
    for (int p = 0; p < a->Notebook1->count(); ++p) {
        a->Notebook1->setCurrentIndex(p);
        settle();
        EXPECT_TRUE(seenWhole(a->BitBtnProximo)) << p;
        EXPECT_TRUE(a->grab().save(QString::fromStdString(screenshots() + "/TfrmGravaDisquete_escala_" + scale() + "_" +
                                                          std::to_string(p + 1) + ".png")));
    }
    a->close();
    settle();

    // Every block: inside the main window, its items in a box that scrolls.
    w->Preenchimento1Click();
    settle();
    for (int n = 0;; ++n) {
        const QModelIndex i = app::nodeAtIndex(*w->treeModel, n);
        if (!i.isValid())
            break;
        if (app::captionShape(i.data().toString().toStdString()) == "TFrmAdvertencias")
            continue;
        w->TreeView1->setCurrentIndex(i);
        w->TreeView1Click();
        settle();
        auto* f = qobject_cast<entry::TFrmBloco*>(w->activeBlock());
        ASSERT_TRUE(f) << i.data().toString().toStdString();
        const QRect r(f->mapTo(w.get(), QPoint(0, 0)), f->size());
        EXPECT_TRUE(w->rect().contains(r)) << f->className().toStdString();
        EXPECT_GT(f->scrollBox1()->viewport()->height(), 0) << f->className().toStdString();
    }
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;

    // The error list, with its print button.
    errors->present();
    settle();
    EXPECT_TRUE(inside(errors->frameGeometry(), screenArea(), "error list"));
    EXPECT_TRUE(seenWhole(errors->BitBtnImprimir));
}

// Starts this program again on the child case at one scale, on an
// offscreen screen of 1366×768.
void runAtScale(const std::string& scale)
{
    const std::string folder = tempFolder("tela");
    const std::string configFile = folder + "/tela.json";
    std::ofstream(configFile) << R"({"screens": [{"name": "screenArea", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                              << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv(kChildVariable, scale.c_str(), 1);
        ::setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configFile).c_str(), 1);
        ::execl("/proc/self/exe", "screen_fit_test", "--gtest_filter=ScreenFitChild.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "at scale " << scale << " (see the output above)";
}

TEST(ScreenFit, At1) { runAtScale("1"); }
TEST(ScreenFit, At1_25) { runAtScale("1.25"); }
TEST(ScreenFit, At1_5) { runAtScale("1.5"); }

} // namespace
} // namespace orv::test
