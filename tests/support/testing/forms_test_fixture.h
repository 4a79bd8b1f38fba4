// For the block form tests: a Qt application, and a questionnaire folder
// with the ten real tables, one record each, opened by the data module
// with its field checks and a scripted prompter.
#pragma once

#include "entry/forms/block_forms.h"
#include "store/data_module.h"
#include "store/schema.h"
#include "testing/scripted_prompter.h"
#include "testing/temp_dir.h"
#include "ui/context.h"
#include "ui/db_data_source.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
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
    std::unique_ptr<orv::store::TDataModuleORV> dm;
    std::unique_ptr<orv::ui::Context> ctx;

    // Before any widget member of a derived fixture.
    Questionnaire() { qtApp(); }

    void SetUp() override
    {
        for (const auto& s : orv::store::schema())
            ASSERT_TRUE(orv::paradox::Table::create(dir.path, s.def)) << s.name;
        dm = std::make_unique<orv::store::TDataModuleORV>(prompter);
        ctx = std::make_unique<orv::ui::Context>(*dm, prompter);
        ctx->SessaoTipoForm = "H";
        ASSERT_TRUE(dm->open(dir.path));
        for (const auto& s : orv::store::schema()) {
            orv::paradox::Table& t = dm->table(s.id);
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setString("NUMCAD", "1"));
            ASSERT_TRUE(t.post());
        }
    }

    orv::paradox::Table& table(orv::store::TableId id) { return dm->table(id); }

    // Stores values and posts, as a previous session would have.
    void stored(orv::store::TableId id, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        orv::paradox::Table& t = table(id);
        ASSERT_TRUE(t.edit());
        for (const auto& [f, v] : values)
            ASSERT_TRUE(t.setString(f, v)) << f;
        ASSERT_TRUE(t.post());
    }
};

// What a table file holds now. The data module keeps its tables open and
// locked, so a copy of the files as they lie on disk is read.
inline std::string onDisk(const std::string& folder, orv::store::TableId id, const char* field, bool* isNull = nullptr)
{
    namespace fs = std::filesystem;
    const auto& s = orv::store::tableSchema(id);
    paradox_test::TempDir copy;
    const std::string stem = fs::path(std::string(s.fileName)).stem().string();
    const auto lower = [](std::string t) {
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    for (const auto& f : fs::directory_iterator(folder)) {
        const std::string ext = lower(f.path().extension().string());
        const bool tableFile = ext == ".db" || ext == ".px" || ext == ".mb" || ext == ".xg0" || ext == ".yg0";
        if (tableFile && lower(f.path().stem().string()) == lower(stem))
            fs::copy_file(f.path(), fs::path(copy.path) / f.path().filename());
    }
    orv::paradox::Table t;
    if (orv::paradox::Status st = t.open(copy.path, std::string(s.fileName), &s.def.fields); !st) {
        ADD_FAILURE() << "cannot open " << s.name << ": " << st.message();
        return {};
    }
    if (isNull)
        *isNull = t.isNull(field);
    return t.asString(field);
}

// A block form created by class name and bound as the block tree binds it.
struct BlockForm : Questionnaire {
    QPointer<orv::entry::TFrmBloco> form;

    orv::entry::TFrmBloco* open(const char* className, QSize size = {1024, 768})
    {
        form = orv::entry::makeBlockForm(QString::fromLatin1(className), *ctx);
        if (!form) {
            ADD_FAILURE() << "no form " << className;
            return nullptr;
        }
        form->bindTables(*dm);
        form->resize(size);
        form->show();
        QApplication::processEvents();
        return form;
    }

    template <class T>
    T* box(const char* name)
    {
        T* w = form ? qobject_cast<T*>(form->control(QString::fromLatin1(name))) : nullptr;
        if (!w)
            ADD_FAILURE() << "no control " << name;
        return w;
    }

    // What leaving the block does: every pending edit into its field, then
    // every table in edit state posted.
    void leaveBlock()
    {
        ASSERT_TRUE(ctx->flushAllPendingEdits());
        for (const auto& s : orv::store::schema()) {
            orv::paradox::Table& t = table(s.id);
            if (t.state() == orv::paradox::State::Edit || t.state() == orv::paradox::State::Insert) {
                ASSERT_TRUE(t.post()) << s.name;
            }
        }
    }

    void TearDown() override { delete form.data(); }
};

} // namespace forms_test
