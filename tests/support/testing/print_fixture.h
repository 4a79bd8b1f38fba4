// A data folder holding a questionnaire with telling answers, opened in a
// data module, and the helpers the printing tests share: the page of a
// report, the screenshots folder, the layout checks.
#pragma once

#include "print/questionnaire.h"
#include "report/report.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "testing/gui_app.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace orv::test {

// Answers that can be told apart on the page, none of them printed by any
// caption.
inline std::map<std::string, std::string> tellingAnswers(const std::string& formType)
{
    return {
        {"TIPO_FORM", formType},
        {"NUMCAD", "4321"},
        {"T_0104.NUMCAD", "4321"},
        {"V021", "HOSPITAL XAVANTINA"},
        {"V022", "SOCIEDADE QUIRINOPOLIS"},
        {"V0211", "PIRENOPOLIS"},
        {"V031", "4"},
        {"V034", "2A"},
        {"V031105", "F"},
        {"V031106", "T"},
        {"V041", "MANTENEDORA ZAMBEZE"},
        {"V0502", "77"},
        {"PAR_AMB", "T"},
        {"V1001", "T"},
        {"V13001", "913"},
        {"V1701", "517"},
        {"V2101", "619"},
        {"V2301", "823"},
        {"T_OBS.OBS", "OBSERVACAO JACAREPAGUA"},
    };
}

inline const char* const tellingValues[] = {"HOSPITAL XAVANTINA",
                                            "SOCIEDADE QUIRINOPOLIS",
                                            "PIRENOPOLIS",
                                            "MANTENEDORA ZAMBEZE",
                                            "4321",
                                            "913",
                                            "517",
                                            "619",
                                            "823",
                                            "OBSERVACAO JACAREPAGUA"};

struct OpenQuestionnaire {
    paradox_test::TempDir dir;
    store::QuietPrompter prompter;
    store::TDataModuleORV module{prompter};

    explicit OpenQuestionnaire(const std::map<std::string, std::string>& values)
    {
        guiApp();
        const paradox::Status made = check::testing::makeDataFolder(dir.path, values);
        EXPECT_TRUE(made) << made.message();
        const paradox::Status opened = module.open(dir.path);
        EXPECT_TRUE(opened) << opened.message();
    }
};

inline std::string screenshotsFolder()
{
    const std::string d = std::string(ORV_BINARY_DIR) + "/screenshots/print";
    std::filesystem::create_directories(d);
    return d;
}

inline const report::Page* pageOf(const report::Document& doc, const std::string& report)
{
    for (const report::Page& p : doc.pages)
        if (p.report == report)
            return &p;
    return nullptr;
}

// Nothing is cut or overlaps: every text and box inside the page's area,
// every label's text fits its rectangle, no two printed texts and no text
// and box share a point.
inline void expectTidy(const report::Page& p)
{
    const QRectF area = p.area.adjusted(-0.5, -0.5, 0.5, 0.5);
    auto overlap = [](const QRectF& a, const QRectF& b) {
        const QRectF i = a.intersected(b);
        return i.width() > 0.6 && i.height() > 0.6;
    };
    std::vector<const report::PageText*> printed;
    for (const report::PageText& t : p.texts) {
        EXPECT_TRUE(area.contains(t.rect)) << p.report << ": outside the page: " << t.text;
        if (t.text.empty() || t.name == "OBS")
            continue;
        EXPECT_LE(t.needed.width(), t.rect.width() + 0.5) << p.report << ": cut sideways: " << t.text;
        EXPECT_LE(t.needed.height(), t.rect.height() + 0.5) << p.report << ": cut at the bottom: " << t.text;
        printed.push_back(&t);
    }
    for (size_t i = 0; i < printed.size(); ++i) {
        for (size_t k = i + 1; k < printed.size(); ++k)
            EXPECT_FALSE(overlap(printed[i]->rect, printed[k]->rect))
                << p.report << ": \"" << printed[i]->text << "\" overlaps \"" << printed[k]->text << "\"";
        for (const report::PageBox& b : p.boxes)
            EXPECT_FALSE(overlap(printed[i]->rect, b.rect))
                << p.report << ": \"" << printed[i]->text << "\" overlaps box " << b.name;
    }
    for (const report::PageBox& b : p.boxes)
        EXPECT_TRUE(area.contains(b.rect)) << p.report << ": box outside the page: " << b.name;
}

} // namespace orv::test
