#include "check/printable_copy.h"

#include "paradox/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orv::check {

namespace {

using paradox::Status;

std::string escape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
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
            out += "&apos;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool unescape(std::string_view s, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        if (semi == std::string_view::npos)
            return false;
        const std::string_view ent = s.substr(i + 1, semi - i - 1);
        if (ent == "amp")
            out += '&';
        else if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            const std::string digits(ent.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            if (digits.empty() || *end != '\0' || cp > 0x10FFFF)
                return false;
            paradox::appendUtf8(out, static_cast<char32_t>(cp));
        } else {
            return false;
        }
        i = semi;
    }
    return true;
}

std::string pathIn(const std::string& folder)
{
    std::string p = folder;
    if (!p.empty() && p.back() != '/')
        p += '/';
    return p + printableCopyName;
}

Status ioError(const std::string& path, const char* what)
{
    return Status::error(Status::Code::IoError,
                         std::string("Não foi possível ") + what + " o arquivo " + path + ": " + std::strerror(errno));
}

} // namespace

Status writePrintableCopy(const std::string& folder, const std::vector<std::string>& messages)
{
    std::size_t width = 1;
    for (const auto& m : messages)
        width = std::max(width, m.size());
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"MENSAGEM\" "
                      "fieldtype=\"string\" WIDTH=\"" +
                      std::to_string(width) + "\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto& m : messages)
        xml += "<ROW MENSAGEM=\"" + escape(m) + "\"/>";
    xml += "</ROWDATA></DATAPACKET>\n";

    const std::string path = pathIn(folder);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return ioError(temp, "criar");
    std::size_t done = 0;
    while (done < xml.size()) {
        const ssize_t n = ::write(fd, xml.data() + done, xml.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const Status st = ioError(temp, "gravar");
            ::close(fd);
            ::unlink(temp.c_str());
            return st;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const Status st = ioError(temp, "gravar");
        ::close(fd);
        ::unlink(temp.c_str());
        return st;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const Status st = ioError(path, "substituir");
        ::unlink(temp.c_str());
        return st;
    }
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::ok();
}

Status readPrintableCopy(const std::string& folder, std::vector<std::string>& messages)
{
    messages.clear();
    const std::string path = pathIn(folder);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (::access(path.c_str(), F_OK) != 0)
            return Status::ok();
        return ioError(path, "ler");
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string xml = buf.str();
    auto corrupt = [&] {
        messages.clear();
        return Status::error(Status::Code::Corrupt, "O arquivo " + path + " está danificado.");
    };
    const std::size_t rows = xml.find("<ROWDATA");
    if (xml.find("<DATAPACKET") == std::string::npos || rows == std::string::npos)
        return corrupt();
    const std::size_t endRows = xml.find("</ROWDATA>", rows);
    std::size_t p = rows;
    const std::string_view attr = "MENSAGEM=\"";
    while ((p = xml.find("<ROW", p + 1)) != std::string::npos && p < endRows) {
        if (xml.compare(p, 8, "<ROWDATA") == 0)
            continue;
        const std::size_t close = xml.find("/>", p);
        const std::size_t a = xml.find(attr, p);
        std::string text;
        if (a != std::string::npos && a < close) {
            const std::size_t start = a + attr.size();
            const std::size_t end = xml.find('"', start);
            if (end == std::string::npos || !unescape(std::string_view(xml).substr(start, end - start), text))
                return corrupt();
        } else if (close == std::string::npos) {
            return corrupt();
        }
        messages.push_back(std::move(text));
    }
    if (endRows == std::string::npos)
        return corrupt();
    return Status::ok();
}

} // namespace orv::check
