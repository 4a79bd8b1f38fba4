// Reads PDFs back with poppler's command-line tools (poppler-utils), the
// independent judge of what we write.
#pragma once

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {

inline std::string shellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command's standard output; `status` gets its exit status.
inline std::string capture(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = ::pclose(p);
    if (status)
        *status = rc;
    return out;
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0; // points
};

inline PdfInfo pdfInfo(const std::string& path)
{
    PdfInfo info;
    const std::string out = capture("pdfinfo " + shellQuote(path) + " 2>/dev/null");
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        info.width = std::stod(m[1]);
        info.height = std::stod(m[2]);
    }
    return info;
}

// The text of one page (1-based), or of the whole file when page is 0.
inline std::string pdfText(const std::string& path, int page = 0)
{
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return capture("pdftotext -layout -enc UTF-8" + range + " " + shellQuote(path) + " - 2>/dev/null");
}

// Text with runs of blanks and line breaks folded to one blank, so that a
// caption wrapped or spaced on the page still reads as one phrase.
inline std::string folded(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        const bool isBlank = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (isBlank) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Renders the pages of a PDF to PNG files "<stem>-N.png" (or "<stem>.png"
// for a single page) at 60 dpi, for people to look at.
inline bool pdfToPng(const std::string& pdf, const std::string& stem, int first = 0, int last = 0)
{
    std::string range;
    if (first > 0)
        range = " -f " + std::to_string(first) + " -l " + std::to_string(last > 0 ? last : first);
    const bool single = first > 0 && (last == 0 || last == first);
    int status = -1;
    capture("pdftoppm -r 60 -png" + std::string(single ? " -singlefile" : "") + range + " " + shellQuote(pdf) + " " +
                shellQuote(stem) + " 2>/dev/null",
            &status);
    return status == 0;
}

// One word as pdftotext -bbox places it, in points from the page's corner.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double height() const { return yMax - yMin; }
};

// The words of one page (1-based) with their boxes; the box height follows
// the type size (about 1.12 times it for the sans-serif faces).
inline std::vector<PdfWord> pdfWords(const std::string& path, int page)
{
    const std::string out = capture("pdftotext -bbox -enc UTF-8 -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " " + shellQuote(path) + " - 2>/dev/null");
    std::vector<PdfWord> words;
    static const std::regex word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string text = m[5];
        for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                        {"&gt;", ">"},
                                        {"&quot;", "\""},
                                        {"&apos;", "'"},
                                        {"&amp;", "&"}})
            for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + c.size()))
                text.replace(at, entity.size(), c);
        words.push_back({text, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

// A page rendered in grey levels at `dpi` (pdftoppm), row after row.
struct GreyPage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

inline GreyPage pdfGrey(const std::string& pdf, int page, int dpi, const std::string& stem)
{
    GreyPage g;
    int status = -1;
    capture("pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile -f " + std::to_string(page) + " -l " +
                std::to_string(page) + " " + shellQuote(pdf) + " " + shellQuote(stem) + " 2>/dev/null",
            &status);
    if (status != 0)
        return g;
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> g.width >> g.height >> maxValue;
    in.get();
    if (magic != "P5" || maxValue != 255)
        return GreyPage{};
    g.pixels.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
    if (!in)
        return GreyPage{};
    return g;
}

} // namespace orv::test
