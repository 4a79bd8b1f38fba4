// For the block form tests: a Qt application, and a questionnaire folder
// with the ten real tables, one record each, opened by the data module
// with its field checks and a scripted prompter.
#pragma once

#include "paradox/temp_dir.h"
#include "store/data_module.h"
#include "store/schema.h"
#include "support/scripted_prompter.h"
#include "ui/db_data_source.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace forms_test {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "forms_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(11);
        QApplication::setFont(f);
        return a;
    }();
    return *app;
}

// Types a text key by key as the clerk would, accents and line breaks
// included (QTest::keyClicks knows only plain ASCII letters).
inline void typeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

struct Questionnaire : ::testing::Test {
    paradox_test::TempDir dir;
    orv::test::ScriptedPrompter prompter;
    std::unique_ptr<orv::TDataModuleORV> dm;

    // Before any widget member of a derived fixture.
    Questionnaire() { qtApp(); }

    void SetUp() override
    {
        for (const auto& s : orv::schema())
            ASSERT_TRUE(paradox::Table::create(dir.path, s.def)) << s.name;
        dm = std::make_unique<orv::TDataModuleORV>(prompter);
        dm->setTipoForm([] { return std::string("H"); });
        ASSERT_TRUE(dm->abre(dir.path));
        for (const auto& s : orv::schema()) {
            paradox::Table& t = dm->tabela(s.id);
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setString("NUMCAD", "1"));
            ASSERT_TRUE(t.post());
        }
        orv::ui::TDataSource::setPrompter(&prompter);
    }

    void TearDown() override { orv::ui::TDataSource::setPrompter(nullptr); }

    paradox::Table& table(orv::TableId id) { return dm->tabela(id); }

    // Stores values and posts, as a previous session would have.
    void stored(orv::TableId id, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        paradox::Table& t = table(id);
        ASSERT_TRUE(t.edit());
        for (const auto& [f, v] : values)
            ASSERT_TRUE(t.setString(f, v)) << f;
        ASSERT_TRUE(t.post());
    }
};

} // namespace forms_test
