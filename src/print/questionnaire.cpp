/*
 * Builds the printed questionnaire, one report for each entry of a fixed table. Questionnaire
 * wraps the data module in data sets, then calls buildReport for each entry, which lays the title
 * band, picks the items of each section out of its catalogue form and has a Layouter place them on
 * the detail band. A report too tall for its page is built again from nothing with a smaller base
 * font. The reports are given pointers to the data sets inside QuestionnaireData, so that object
 * must outlive them.
 */
#include "print/questionnaire.h"

#include "catalogue/catalogue.h"
#include "print/layout.h"
#include "print/title_band.h"
#include "store/data_module.h"

#include <filesystem>
#include <stdexcept>

namespace orv::print {

using catalogue::Item;

// The match is exact and case-sensitive, so "h" gives "Simplificado" as well.
std::string formTypeName(std::string_view formType)
{
    if (formType == "H")
        return "Ambulatorial/Hospitalar";
    if (formType == "D")
        return "Serviço de Apoio à Diagnose e Terapia";
    return "Simplificado";
}

std::string checkPicturePath(const std::string& supportFolder)
{
    return (std::filesystem::path(supportFolder) / "Checkado.bmp").string();
}

std::string logoPath(const std::string& supportFolder)
{
    return (std::filesystem::path(supportFolder) / "LogoZOLT.bmp").string();
}

// Built on the first call and kept for the whole run, so the reference stays valid. The position
// of an entry is also the index that Questionnaire::fontSize() takes. The last number of a section
// is the `part` that sectionItems() cuts out: block 03 runs over two reports as parts 1 and 2, and
// the units form gives three sections of one report. The class names must match those in the table
// of value_handlers.cpp, where they are compared letter for letter.
const std::vector<ReportLayout>& questionnaireReports()
{
    // clang-format off
    static const std::vector<ReportLayout> reports = {
        {"TFrmRepHosp01", store::TableId::Cad, {
            {"BLOCO 02 - IDENTIFICAÇÃO DO ESTABELECIMENTO", "TFrmBloco02", 0},
            {"BLOCO 03 - CARACTERIZAÇÃO DO ESTABELECIMENTO", "TFrmBloco03", 1}}},
        {"TFrmRepHosp02", store::TableId::T0104, {
            {"BLOCO 03 - CARACTERIZAÇÃO", "TFrmBloco03", 2},
            {"BLOCO 04 - IDENTIFICAÇÃO DA ENTIDADE MANTENEDORA", "TFrmBloco04", 0}}},
        {"TFrmRepHosp03", store::TableId::T0511, {
            {"BLOCO 05 - INSTALAÇÃO FÍSICA", "TFrmBloco05", 0},
            {"BLOCO 06 - UTILIZAÇÃO DA CAPACIDADE INSTALADA", "TFrmBloco06", 0},
            {"BLOCO 07 - CAPACIDADE INSTALADA/PRODUÇÃO DE SERVIÇOS", "TFrmBloco07", 0}}},
        {"TFrmRepHosp04", store::TableId::T0511, {
            {"BLOCO 08 - INSTALAÇÃO FÍSICA - SALAS E CONSULTÓRIOS EM CONDIÇÕES DE USO", "TFrmBloco08", 0}}},
        {"TFrmRepHosp12", store::TableId::T0511A, {
            {"BLOCO 09A - TERAPIA RENAL SUBSTITUTIVA (DIÁLISE)", "TFrmBloco09Unid", 1},
            {"BLOCO 09B - CIRÚRGICA", "TFrmBloco09Unid", 2},
            {"BLOCO 09C - UTI/CTI", "TFrmBloco09Unid", 3},
            {"BLOCO 09 - INTERNAÇÃO", "TFrmBloco09Inter", 0}}},
        {"TFrmRepHosp13", store::TableId::T0511, {
            {"BLOCO 10 - SERVIÇOS DE ALTA COMPLEXIDADE", "TFrmBloco10", 0}}},
        {"TFrmRepHosp05", store::TableId::T0511, {
            {"BLOCO 11 - MOVIMENTO GERAL DO ESTABELECIMENTO EM 2004", "TFrmBloco11", 0}}},
        {"TFrmRepHosp06", store::TableId::T1213, {
            {"BLOCO 12 - SERVIÇOS POR ESPECIALIDADES - OFERTAS DE SERVIÇOS", "TFrmBloco12", 0}}},
        {"TFrmRepHosp07", store::TableId::T1213, {
            {"BLOCO 13 - PESSOAL DE SAÚDE - NÍVEL SUPERIOR", "TFrmBloco13", 0}}},
        {"TFrmRepHosp08", store::TableId::T1416, {
            {"BLOCO 14 - PESSOAL DE SAÚDE DE NÍVEL TÉCNICO / AUXILIAR", "TFrmBloco14", 0},
            {"BLOCO 15 - PESSOAL DE SAÚDE - QUALIFICAÇÃO ELEMENTAR", "TFrmBloco15", 0},
            {"BLOCO 16 - PESSOAL ADMINISTRATIVO", "TFrmBloco16", 0}}},
        {"TFrmRepHosp09", store::TableId::T1720, {
            {"BLOCO 17 - EQUIPAMENTOS DE DIAGNÓSTICO POR IMAGEM EM CONDIÇÕES DE USO", "TFrmBloco17", 0},
            {"BLOCO 18 - EQUIPAMENTOS DE INFRA-ESTRUTURA EM CONDIÇÕES DE USO", "TFrmBloco18", 0},
            {"BLOCO 19 - EQUIPAMENTOS POR MÉTODOS ÓTICOS EM CONDIÇÕES DE USO", "TFrmBloco19", 0},
            {"BLOCO 20 - EQUIPAMENTOS POR MÉTODOS GRÁFICOS EM CONDIÇÕES DE USO", "TFrmBloco20", 0}}},
        {"TFrmRepHosp10", store::TableId::T2124, {
            {"BLOCO 21 - EQUIPAMENTOS PARA TERAPIA POR RADIAÇÃO EM CONDIÇÕES DE USO", "TFrmBloco21", 0},
            {"BLOCO 22 - EQUIPAMENTOS PARA MANUTENÇÃO DA VIDA EM CONDIÇÕES DE USO", "TFrmBloco22", 0}}},
        {"TFrmRepHosp11", store::TableId::T2124, {
            {"BLOCO 23 - EQUIPAMENTOS DE USO GERAL EM CONDIÇÕES DE USO", "TFrmBloco23", 0},
            {"BLOCO 24 - OUTROS EQUIPAMENTOS EM CONDIÇÕES DE USO", "TFrmBloco24", 0}}},
        {"TFrmRepOBS", store::TableId::Obs, {
            {"BLOCO OBSERVAÇÕES", "TFrmBlocoOBS", 0}}},
    };
    // clang-format on
    return reports;
}

namespace {

// The items of a section. Block 03 splits before its item 8; the units form
// of block 09 splits at its part titles (09A, 09B, 09C), which the section
// headings replace.
std::vector<const Item*> sectionItems(const catalogue::Form& form, int part)
{
    // The pointers lead into form.items, so the form must stay alive and unchanged while the
    // result is in use.
    std::vector<const Item*> out;
    if (form.className == "TFrmBloco03" && part > 0) {
        // The flag turns at the first caption that starts with "8 - " and stays set: part 1 gets
        // the items before it, part 2 that item and all after it. Searching from position 0 tests
        // the start of the caption only, so "18 - " does not match.
        bool second = false;
        for (const Item& i : form.items) {
            if (i.caption.rfind("8 - ", 0) == 0)
                second = true;
            if (second == (part == 2))
                out.push_back(&i);
        }
        return out;
    }
    // `at` counts the runs of titles passed so far; titles that follow each other directly count
    // once. With title, title, a, b, title, c the items a and b are part 1 and c is part 2. Items
    // before the first title have number 0, so only a whole-form section takes them. The titles
    // themselves are left out, for part 0 too.
    int at = 0;
    bool inTitle = false;
    for (const Item& i : form.items) {
        const bool title = i.kind == catalogue::Kind::Text && i.role == catalogue::TextRole::Title;
        if (title) {
            if (!inTitle)
                ++at;
            inTitle = true;
            continue;
        }
        inTitle = false;
        if (part == 0 || at == part)
            out.push_back(&i);
    }
    return out;
}

constexpr double sectionGap = 5;

} // namespace

QuestionnaireData::QuestionnaireData(const store::TDataModuleORV* module)
{
    // The table id serves directly as the array index, so the ids of the schema must stay below
    // the array's size of 10.
    for (const store::TableSchema& s : store::schema())
        sets_[static_cast<size_t>(s.id)] =
            std::make_unique<report::TableDataSet>(module ? &module->table(s.id) : nullptr);
}

const report::DataSet* QuestionnaireData::table(store::TableId id) const
{
    return sets_[static_cast<size_t>(id)].get();
}

std::unique_ptr<report::Report> buildReport(const ReportLayout& layout, const QuestionnaireData& data,
                                            const QuestionnaireOptions& options, double* fontSize)
{
    // The largest base size at which the page holds every section.
    for (double size = 10; size >= report::minimumPixelSize; size -= 0.5) {
        // Every try needs a new report, because the labels and texts of the try before are still
        // on its bands.
        auto r = std::make_unique<report::Report>(layout.className);
        r->setPageLayout(report::a4Layout(QPageLayout::Portrait, 10));
        r->setDataSet(data.table(layout.driving));
        r->setCheckPicture(checkPicturePath(options.supportFolder));
        const QSizeF page = r->printableSize();
        const double width = page.width();

        report::Band& title = r->title();
        TitleLines lines;
        lines.orvLabel = "ORV:  ";
        // The flag decides, not the text: with setDescricao on, an empty description prints empty
        // instead of the line to write on.
        lines.descricao = options.setDescricao ? options.descricao : descriptionPlaceholder;
        lines.logo = logoPath(options.supportFolder);
        const double ruleY = layTitle(title, width, lines);
        const report::Font bold{"Arial", 11, true};
        const report::Font plain{"Arial", 11};
        // With the rule at 56 this line stands at 61 and the band ends at 83. Nothing in the title
        // depends on `size`, so each try leaves the sections the same height.
        const double y = ruleY + 5;
        const double numW = report::measure(bold, "Nr. Cadastro:").width() + 4;
        title.addLabel(QRectF(0, y, numW, 16), "Nr. Cadastro:", bold).wrap = false;
        // The number and the name come from fixed tables, whatever table drives the report, so all
        // pages carry the same heading. Both stay on one line and shrink, since the line has only
        // 16 of height.
        report::DataText& numcad =
            title.addDataText(QRectF(numW + 2, y, 120, 16), data.table(store::TableId::T0104), "NUMCAD", plain);
        numcad.wrap = false;
        numcad.shrinkToFit = true;
        // The number's box ends at numW + 122, which leaves 8 free before "Nome:"; the name takes
        // the rest of the width.
        const double nameX = numW + 130;
        const double nameW = report::measure(bold, "Nome:").width() + 4;
        title.addLabel(QRectF(nameX, y, nameW, 16), "Nome:", bold).wrap = false;
        report::DataText& name = title.addDataText(QRectF(nameX + nameW + 2, y, width - nameX - nameW - 2, 16),
                                                   data.table(store::TableId::Cad), "V021", plain);
        name.wrap = false;
        name.shrinkToFit = true;
        title.height = y + 22;

        const double available = page.height() - title.height;
        report::Band& detail = r->detail();
        Layouter layouter(
            detail, [&data](store::TableId id) { return data.table(id); }, layout.className, size, available);
        double at = 0;
        for (const SectionLayout& s : layout.sections) {
            const catalogue::Form* form = catalogue::findForm(s.formClass);
            if (!form)
                throw std::logic_error("unknown form " + s.formClass);
            // `at` is the top of this section and then moves below it by its height and the gap.
            // Sections of 200 and 300 stand at 0 and 205 and leave `at` at 510.
            at += layouter.section(s.heading, sectionItems(*form, s.part), at, width) + sectionGap;
        }
        // The gap after the last section does not count, so the example gives 505; without
        // sections the height is held at 0.
        detail.height = std::max(0.0, at - sectionGap);
        // At the smallest size the report is returned even if it is still too tall. That needs a
        // try at exactly that size, so the steps of 0.5 down from 10 must land on the minimum.
        if (detail.height <= available || size <= report::minimumPixelSize) {
            if (fontSize)
                *fontSize = size;
            return r;
        }
    }
    return nullptr; // not reached
}

Questionnaire::Questionnaire(const QuestionnaireOptions& options) : data_(options.module)
{
    // reports_ and sizes_ grow in step, which lets one index serve both. data_ is declared before
    // reports_, so it is ready here and is destroyed after them.
    for (const ReportLayout& layout : questionnaireReports()) {
        double size = 0;
        reports_.push_back(buildReport(layout, data_, options, &size));
        sizes_.push_back(size);
    }
}

Questionnaire::~Questionnaire() = default;

// The pointers stay owned by the questionnaire and are valid only as long as it lives.
std::vector<report::Report*> Questionnaire::reports() const
{
    std::vector<report::Report*> out;
    for (const auto& r : reports_)
        out.push_back(r.get());
    return out;
}

} // namespace orv::print
