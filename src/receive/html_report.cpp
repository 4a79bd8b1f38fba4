/*
 * Turns the outcomes of a batch into one HTML page that carries its own styles, script, chart
 * library and data. prepare() splits an outcome's messages into block, code and text; chunk() adds
 * these to the running counts in rules_ and blocks_. finish() works out the remaining figures from
 * the summary, builds the whole page as one string, then writes and commits it. The tables are
 * plain HTML, while the charts are drawn in the browser from a JSON copy of the same figures.
 * begin() must come first, since it creates the pending file that finish() writes to.
 */
#include "receive/html_report.h"

#include "receive/leftovers.h"

#include "receive/chartjs_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace orv::receive {

namespace fs = std::filesystem;

// Works byte by byte, which leaves UTF-8 text intact: the five characters replaced are ASCII and
// cannot occur inside a multi-byte sequence. Both quote marks are replaced so that the result also
// fits attributes quoted either way.
std::string escapeHtml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// A JSON string that may stand inside a <script>: nothing in it can close
// the element or start markup.
std::string jsonText(std::string_view text)
{
    // HTML entities are not decoded inside a script element, so markup characters are written as
    // JSON escapes instead, which JSON.parse turns back into the original text.
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char buf[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // E2 80 A8 and E2 80 A9 are the UTF-8 forms of the line and paragraph separators,
            // which older JavaScript treats as line ends inside a string literal.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Two of the three bytes are skipped here and the loop's own ++i passes the last.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// "Bloco05 Erro: 302 - Texto" -> "Texto".
std::string messageText(std::string_view m)
{
    const auto at = m.find("Erro: ");
    if (at == std::string_view::npos)
        return std::string(m);
    // The search starts at "Erro: ", so a " - " earlier in the message is not taken for the
    // separator. A message lacking either mark is kept whole rather than lost.
    const auto dash = m.find(" - ", at);
    return std::string(dash == std::string_view::npos ? m : m.substr(dash + 3));
}

// The two vectors run in parallel: parts[k] and texts[k] come from the same message, and chunk()
// relies on that.
struct MessageParts : Prepared {
    std::vector<std::pair<std::string, std::string>> parts; // block, code of each message
    std::vector<std::string> texts;                         // each message without its block and code
    std::size_t heldBytes() const override
    {
        // An estimate of the memory held: the string objects plus their capacities. `2 * sizeof
        // block` stands for both strings of the pair, as block and code have the same type.
        std::size_t n = 0;
        for (const auto& [block, code] : parts)
            n += 2 * sizeof block + block.capacity() + code.capacity();
        for (const std::string& t : texts)
            n += sizeof t + t.capacity();
        return n;
    }
};

// Takes the form type exactly as stored; an empty or unknown one still gets a heading, "Outro".
const char* formName(const std::string& form)
{
    if (form == "H")
        return "Hospital (H)";
    if (form == "D")
        return "Diagnóstico (D)";
    if (form == "S")
        return "Simplificado (S)";
    return "Outro";
}

// Both ends are inclusive.
struct Bin {
    const char* label;
    std::size_t low, high;
};
// The ranges join without gap or overlap from 0 to the largest size_t, so each error count falls
// in exactly one bin: 5 goes to "3 a 5" and 6 to "6 a 10". Keep that when changing a limit, or
// files vanish from the histogram or count twice.
constexpr std::array<Bin, 9> bins{{{"0", 0, 0},
                                   {"1", 1, 1},
                                   {"2", 2, 2},
                                   {"3 a 5", 3, 5},
                                   {"6 a 10", 6, 10},
                                   {"11 a 20", 11, 20},
                                   {"21 a 50", 21, 50},
                                   {"51 a 100", 51, 100},
                                   {"mais de 100", 101, static_cast<std::size_t>(-1)}}};

// The `ordena` class is not in the generated HTML: the script adds it to the headings it makes
// clickable, so without the script no heading looks sortable.
constexpr const char* style = R"css(
body{font-family:"Liberation Sans",Arial,sans-serif;margin:2em;color:#222;max-width:70em}
h1{font-size:1.6em}h2{font-size:1.25em;margin-top:2em;border-bottom:1px solid #ccc}h3{font-size:1.05em}
table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #ccc;padding:.25em .6em;text-align:left;vertical-align:top}
td.n{text-align:right}th.ordena{cursor:pointer;background:#eef}th.ordena:after{content:" \2195";color:#889}
canvas{display:block;margin:.5em 0}p.nota{color:#555;font-size:.9em}
)css";

// Sorting by a click on a heading; the charts drawn without animation, so
// that what is printed is what is seen.
constexpr const char* script = R"js(
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('dados').textContent);
  Chart.defaults.animation = false;
  Chart.defaults.responsive = false;
  function bars(id, labels, values, title, lying) {
    var el = document.getElementById(id);
    if (!el) return;
    new Chart(el, {
      type: 'bar',
      data: { labels: labels, datasets: [{ label: title, data: values, backgroundColor: '#3d6fb4' }] },
      options: { indexAxis: lying ? 'y' : 'x', plugins: { legend: { display: false } },
                 scales: { x: { beginAtZero: true, ticks: { precision: 0 } }, y: { beginAtZero: true, ticks: { precision: 0 } } } }
    });
  }
  bars('grafico-totais', data.totals.labels, data.totals.values, 'Arquivos', false);
  data.rules.forEach(function (r) { bars('grafico-regras-' + r.kind, r.codes, r.counts, 'Mensagens', true); });
  bars('grafico-blocos', data.blocks.labels, data.blocks.values, 'Mensagens', false);
  bars('grafico-histograma', data.histogram.labels, data.histogram.values, 'Arquivos', false);
  document.querySelectorAll('table.ordenavel').forEach(function (table) {
    table.querySelectorAll('th').forEach(function (th, column) {
      th.classList.add('ordena');
      th.addEventListener('click', function () {
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        var number = th.dataset.tipo === 'numero';
        var up = th.dataset.ordem !== 'sobe';
        th.dataset.ordem = up ? 'sobe' : 'desce';
        rows.sort(function (a, b) {
          var x = a.cells[column].textContent, y = b.cells[column].textContent;
          var c = number ? Number(x) - Number(y) : x.localeCompare(y, 'pt-BR');
          return up ? c : -c;
        });
        rows.forEach(function (l) { body.appendChild(l); });
      });
    });
  });
})();
)js";

// The comma goes before every item but the first, so an empty list gives a valid "[]".
std::string jsonList(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + jsonText(items[i]);
    return out + "]";
}

std::string jsonNumbers(const std::vector<std::size_t>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + std::to_string(items[i]);
    return out + "]";
}

} // namespace

HtmlReport::HtmlReport(std::string folder) : folder_(std::move(folder)) {}

// Virtual dispatch in a destructor stops at this class, so this is HtmlReport's own abandon(),
// which drops the pending file of a run that ended before finish().
HtmlReport::~HtmlReport() { abandon(); }

// The file is created before any outcome arrives, so a folder that cannot be written to stops the
// run at its start and not after all the work.
Status HtmlReport::begin()
{
    if (Status st = openOutputFolder(folder_); !st)
        return st;
    return paradox::files::PendingFile::create((fs::path(folder_) / "relatorio.html").string(), file_);
}

// Only reads the outcome and leaves the counters alone; the counting is left to chunk().
std::unique_ptr<Prepared> HtmlReport::prepare(const Outcome& o) const
{
    auto p = std::make_unique<MessageParts>();
    p->parts.reserve(o.messages.size());
    p->texts.reserve(o.messages.size());
    for (const std::string& m : o.messages) {
        p->parts.push_back(messageParts(m));
        p->texts.push_back(messageText(m));
    }
    return p;
}

Status HtmlReport::chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared)
{
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& o = outcomes[i];
        // Declared inside the loop so that parts prepared on the spot, when none were handed in,
        // live as long as `p` is used.
        std::unique_ptr<Prepared> own;
        const auto* p = &preparedFor<MessageParts>(*this, prepared, i, o, own);
        for (std::size_t k = 0; k < p->parts.size(); ++k) {
            const auto& [block, code] = p->parts[k];
            ++blocks_[block.empty() ? std::string("?") : block];
            // operator[] creates the rule with a count of 0 when the form type or code is new.
            Rule& r = rules_[o.formType][code];
            // The old count is tested, so only the first message with this code gives its text.
            // Three messages with code 302 leave a count of 3 and the text of the first.
            if (r.count++ == 0)
                r.message = p->texts[k];
        }
    }
    return Status::ok();
}

Status HtmlReport::finish(const std::vector<Outcome>& summary)
{
    std::size_t clean = 0, withErrors = 0, refused = 0, duplicates = 0, current = 0;
    std::vector<std::size_t> histogram(bins.size(), 0);
    // These point into `summary`, which stays unchanged throughout the call, so no outcome is
    // copied.
    std::vector<const Outcome*> refusedList, worst;
    for (const Outcome& o : summary) {
        // Counted before the refused ones are set aside, and independently of the situation.
        // Clean, with errors and refused add up to the files read; duplicates and current ones
        // overlap them.
        duplicates += o.duplicate ? 1 : 0;
        current += o.current ? 1 : 0;
        if (o.situation == Situation::Refused) {
            ++refused;
            refusedList.push_back(&o);
            // A refused archive takes no part in the histogram or in the list of establishments.
            continue;
        }
        ++(o.situation == Situation::Ok ? clean : withErrors);
        for (std::size_t b = 0; b < bins.size(); ++b)
            if (o.errorCount >= bins[b].low && o.errorCount <= bins[b].high)
                ++histogram[b];
        // Only the current archive is listed, so that older ones from the same establishment do
        // not take up places.
        if (o.current && o.errorCount > 0)
            worst.push_back(&o);
    }
    // Stable, so equal error counts keep the order of the summary. The cut to 50 must come after
    // it, or it would keep the first 50 instead of the worst.
    std::stable_sort(worst.begin(), worst.end(),
                     [](const Outcome* a, const Outcome* b) { return a->errorCount > b->errorCount; });
    constexpr std::size_t worstShown = 50;
    if (worst.size() > worstShown)
        worst.resize(worstShown);

    // The first of each pair ends up in the cell's id, as in "total-lidos". The order must match
    // totalLabels below, because the table and the chart pair them by index.
    const std::vector<std::pair<const char*, std::size_t>> totals{{"lidos", summary.size()},  {"sem-erros", clean},
                                                                  {"com-erros", withErrors},  {"recusados", refused},
                                                                  {"duplicados", duplicates}, {"vigentes", current}};
    const std::vector<std::string> totalLabels{"Arquivos lidos", "Sem erros",  "Com erros",
                                               "Recusados",      "Duplicados", "Vigentes"};

    std::string h;
    h.reserve(64 * 1024 + sizeof chartJsText);
    // The policy denies whatever it does not list, so a stylesheet, script or font added by link
    // would not load. It stands ahead of the style and scripts because a policy in a meta element
    // does not cover what precedes it.
    h += "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-inline'; "
         "style-src 'unsafe-inline'; img-src data:\">\n"
         "<title>Relatório do lote</title>\n<style>";
    h += style;
    h += "</style>\n</head>\n<body>\n<h1>Relatório do lote</h1>\n";
    {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        char when[32] = "";
        // Should the conversion fail, `when` stays empty and the page is still written, without
        // its time.
        if (::localtime_r(&now, &tm) != nullptr)
            std::strftime(when, sizeof when, "%d/%m/%Y %H:%M", &tm);
        h += "<p class=\"nota\">Gerado em " + escapeHtml(when) +
             ". Duplicados: arquivos legíveis cujo NUMCAD aparece em mais de um arquivo deste lote; vigente: o "
             "mais recente de cada NUMCAD.</p>\n";
    }

    h += "<section>\n<h2>Totais</h2>\n<table id=\"totals\">\n";
    for (std::size_t i = 0; i < totals.size(); ++i)
        h += "<tr><th>" + totalLabels[i] + "</th><td class=\"n\" id=\"total-" + totals[i].first + "\">" +
             std::to_string(totals[i].second) + "</td></tr>\n";
    h += "</table>\n<canvas id=\"grafico-totais\" width=\"800\" height=\"260\"></canvas>\n</section>\n";

    std::string rulesJson = "[";
    h += "<section>\n<h2>As 20 regras mais frequentes, por tipo de formulário</h2>\n";
    if (rules_.empty())
        h += "<p>Nenhuma mensagem de crítica.</p>\n";
    for (const auto& [form, byCode] : rules_) {
        std::vector<std::pair<std::string, const Rule*>> top;
        for (const auto& [code, rule] : byCode)
            top.emplace_back(code, &rule);
        // The map yields codes in ascending order and the sort is stable, so ties stay in code
        // order: 101 with 4, 205 with 9 and 302 with 4 come out as 205, 101, 302.
        std::stable_sort(top.begin(), top.end(),
                         [](const auto& a, const auto& b) { return a.second->count > b.second->count; });
        if (top.size() > 20)
            top.resize(20);
        // The script looks this id up as "grafico-regras-" plus the `kind` from the JSON. The
        // browser undoes the escaping in the attribute, so both sides agree for any form type.
        const std::string id = "grafico-regras-" + escapeHtml(form);
        // The chart's height grows with its bars, 22 pixels each over a base of 60: one rule gives
        // 82, twenty give 500.
        h += "<h3>" + escapeHtml(formName(form)) + "</h3>\n<canvas id=\"" + id + "\" width=\"800\" height=\"" +
             std::to_string(60 + 22 * top.size()) +
             "\"></canvas>\n<table class=\"rules\">\n"
             "<thead><tr><th>Código</th><th>Mensagem</th><th>Ocorrências</th></tr></thead><tbody>\n";
        std::vector<std::string> codes;
        std::vector<std::size_t> counts;
        for (const auto& [code, rule] : top) {
            h += "<tr><td>" + escapeHtml(code) + "</td><td>" + escapeHtml(rule->message) + "</td><td class=\"n\">" +
                 std::to_string(rule->count) + "</td></tr>\n";
            codes.push_back(code);
            counts.push_back(rule->count);
        }
        h += "</tbody></table>\n";
        // Longer than the opening bracket means an object is already there and needs a comma after
        // it.
        if (rulesJson.size() > 1)
            rulesJson += ",";
        rulesJson += "{\"kind\":" + jsonText(form) + ",\"codes\":" + jsonList(codes) +
                     ",\"counts\":" + jsonNumbers(counts) + "}";
    }
    rulesJson += "]";
    h += "</section>\n";

    std::vector<std::string> blockLabels;
    std::vector<std::size_t> blockCounts;
    h += "<section>\n<h2>Erros por bloco</h2>\n";
    // Without messages no canvas is written; the script skips a chart whose element it does not
    // find, so the empty lists in the JSON do no harm.
    if (blocks_.empty()) {
        h += "<p>Nenhuma mensagem de crítica.</p>\n";
    } else {
        h += "<canvas id=\"grafico-blocos\" width=\"800\" height=\"280\"></canvas>\n<table id=\"blocks\">\n"
             "<thead><tr><th>Bloco</th><th>Mensagens</th></tr></thead><tbody>\n";
        for (const auto& [block, count] : blocks_) {
            h += "<tr><td>" + escapeHtml(block) + "</td><td class=\"n\">" + std::to_string(count) + "</td></tr>\n";
            blockLabels.push_back(block);
            blockCounts.push_back(count);
        }
        h += "</tbody></table>\n";
    }
    h += "</section>\n";

    std::vector<std::string> binLabels;
    h += "<section>\n<h2>Erros por arquivo</h2>\n<p class=\"nota\">Quantos arquivos legíveis têm cada número de "
         "mensagens.</p>\n<canvas id=\"grafico-histograma\" width=\"800\" height=\"260\"></canvas>\n"
         "<table id=\"histogram\">\n<thead><tr><th>Mensagens</th><th>Arquivos</th></tr></thead><tbody>\n";
    for (std::size_t b = 0; b < bins.size(); ++b) {
        h += std::string("<tr><td>") + bins[b].label + "</td><td class=\"n\">" + std::to_string(histogram[b]) +
             "</td></tr>\n";
        binLabels.emplace_back(bins[b].label);
    }
    h += "</tbody></table>\n</section>\n";

    h += "<section>\n<h2>Arquivos recusados</h2>\n";
    if (refusedList.empty()) {
        h += "<p>Nenhum arquivo recusado.</p>\n";
    } else {
        // The `ordenavel` class is what makes the script attach sorting. Headings without
        // data-tipo sort as text.
        h += "<table id=\"recusados\" class=\"ordenavel\">\n<thead><tr><th>Arquivo</th><th>Motivo</th></tr></thead>"
             "<tbody>\n";
        for (const Outcome* o : refusedList)
            h += "<tr><td>" + escapeHtml(o->path) + "</td><td>" + escapeHtml(o->reason) + "</td></tr>\n";
        h += "</tbody></table>\n";
    }
    h += "</section>\n";

    h += "<section>\n<h2>Estabelecimentos com mais erros</h2>\n<p class=\"nota\">O arquivo vigente de cada "
         "NUMCAD; clique num título para ordenar.</p>\n";
    if (worst.empty()) {
        h += "<p>Nenhum estabelecimento com erros.</p>\n";
    } else {
        // The error column is marked as a number so that 9 sorts below 10; as text it would come
        // after.
        h += "<table id=\"estabelecimentos\" class=\"ordenavel\">\n<thead><tr><th>NUMCAD</th><th>Nome</th>"
             "<th>CNPJ</th><th data-tipo=\"numero\">Erros</th></tr></thead><tbody>\n";
        for (const Outcome* o : worst)
            h += "<tr><td>" + escapeHtml(o->numcad) + "</td><td>" + escapeHtml(o->name) + "</td><td>" +
                 escapeHtml(o->cnpj) + "</td><td class=\"n\">" + std::to_string(o->errorCount) + "</td></tr>\n";
        h += "</tbody></table>\n";
    }
    h += "</section>\n";

    std::vector<std::size_t> totalValues;
    for (const auto& t : totals)
        totalValues.push_back(t.second);
    // The JSON must stand before the script that parses it, and both after the canvases, because
    // the script runs as soon as the browser reaches it.
    h += "<script type=\"application/json\" id=\"dados\">{\"totals\":{\"labels\":" + jsonList(totalLabels) +
         ",\"values\":" + jsonNumbers(totalValues) + "},\"rules\":" + rulesJson +
         ",\"blocks\":{\"labels\":" + jsonList(blockLabels) + ",\"values\":" + jsonNumbers(blockCounts) +
         "},\"histogram\":{\"labels\":" + jsonList(binLabels) + ",\"values\":" + jsonNumbers(histogram) +
         "}}</script>\n<script>";
    // The library goes in an element of its own ahead of the page's script, which uses its global
    // `Chart` at once.
    h += chartJsText;
    h += "</script>\n<script>";
    h += script;
    h += "</script>\n</body>\n</html>\n";

    // The commit comes only after the whole page was written without error, so a failed write
    // never puts a partial report in place.
    if (Status st = file_.write(h); !st)
        return st;
    return file_.commit();
}

// Only the file is given up; the counts gathered so far stay in the object.
void HtmlReport::abandon() { file_.abandon(); }

} // namespace orv::receive
