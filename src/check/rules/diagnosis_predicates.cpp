// The named predicates of CriticaD: the rules that the catalogue states in
// prose (counting specialty codes, repeated codes, complementary-bed pairs,
// and the four tests over the equipment lines of blocks 17 to 24).
#include "check/predicates.h"
#include "check/rule.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::check::diagnosis {

namespace {

// One equipment line: existing E, available to SUS S, and the counts by
// time of manufacture A1..A3 ("" where the line has none).
struct Line {
    std::string_view e, s, a1, a2, a3;
};

const std::map<int, std::vector<Line>>& lines()
{
    static const std::map<int, std::vector<Line>> table{
        {17,
         {
             {"V1701", "V1702", "V1703", "V1704", "V1705"},
             {"V1771", "V1772", "V1773", "V1774", "V1775"},
             {"V1706", "V1707", "V1708", "V1709", "V1710"},
             {"V1711", "V1712", "V1713", "V1714", "V1715"},
             {"V1716", "V1717", "V1718", "V1719", "V1720"},
             {"V1736", "V1737", "V1738", "V1739", "V1740"},
             {"V1721", "V1722", "V1723", "V1724", "V1725"},
             {"V1726", "V1727", "V1728", "V1729", "V1730"},
             {"V1731A", "V1732A", "V1733A", "V1734A", "V1735A"},
             {"V1731B", "V1732B", "V1733B", "V1734B", "V1735B"},
             {"V1741", "V1742", "V1743", "V1744", "V1745"},
             {"V1746", "V1747", "V1748", "V1749", "V1750"},
             {"V1756", "V1757", "V1758", "V1759", "V1760"},
             {"V1751", "V1752", "V1753", "V1754", "V1755"},
             {"V1761", "V1762", "V1763", "V1764", "V1765"},
             {"V1766", "V1767", "V1768", "V1769", "V1770"},
         }},
        {19,
         {
             {"V1901", "V1902", "", "", ""},
             {"V1903", "V1904", "", "", ""},
             {"V1905", "V1906", "", "", ""},
             {"V1907", "V1908", "", "", ""},
             {"V1909", "V1910", "", "", ""},
             {"V1911", "V1912", "", "", ""},
         }},
        {20,
         {
             {"V2001", "V2002", "", "", ""},
             {"V2003", "V2004", "", "", ""},
         }},
        {21,
         {
             {"V2101", "V2102", "V2103", "V2104", "V2105"},
             {"V2106", "V2107", "V2108", "V2109", "V2110"},
             {"V2111A", "V2112A", "V2113A", "V2114A", "V2115A"},
             {"V2111B", "V2112B", "V2113B", "V2114B", "V2115B"},
         }},
        {22,
         {
             {"V2203", "V2204", "", "", ""},
             {"V2214", "V2215", "V2216", "V2217", "V2218"},
             {"V2219", "V2220", "", "", ""},
             {"V2221", "V2222", "", "", ""},
             {"V2223", "V2224", "", "", ""},
             {"V2225", "V2226", "", "", ""},
             {"V2227", "V2228", "V2229", "V2230", "V2231"},
             {"V2232", "V2233", "V2234", "V2235", "V2236"},
         }},
        {24,
         {
             {"V2401", "V2402", "", "", ""},
             {"V2403", "V2404", "", "", ""},
             {"V2405", "V2406", "", "", ""},
             {"V2427", "V2428", "", "", ""},
             {"V2407", "V2408", "", "", ""},
             {"V2409", "V2410", "", "", ""},
             {"V2413", "V2414", "", "", ""},
             {"V2415", "V2416", "V2417", "V2418", "V2419"},
             {"V2420", "V2421", "", "", ""},
             {"V2422A", "V2423A", "V2424A", "V2425A", "V2426A"},
             {"V2422B", "V2423B", "V2424B", "V2425B", "V2426B"},
             {"V2431", "V2432", "V2433", "V2434", "V2435"},
             {"V2436", "V2437", "", "", ""},
         }},
    };
    return table;
}

// The lines a call selects: "(block, line numbers..., details...)". An
// unknown block or line selects nothing, and a missing field name shows
// up in the field test.
std::vector<Line> selected(const std::vector<std::string>& args)
{
    std::vector<Line> out;
    const std::vector<int> numbers = numbersIn(args);
    if (numbers.empty())
        return out;
    const auto it = lines().find(numbers.front());
    if (it == lines().end())
        return out;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n >= 1 && n <= static_cast<int>(it->second.size()))
            out.push_back(it->second[static_cast<std::size_t>(n - 1)]);
    }
    return out;
}

// The detail columns named in a call ("S", "A1", "A2", "A3").
std::vector<std::string_view> details(const Line& line, const std::vector<std::string>& args)
{
    std::vector<std::string_view> out;
    for (const auto& a : args) {
        if (a == "S")
            out.push_back(line.s);
        else if (a == "A1")
            out.push_back(line.a1);
        else if (a == "A2")
            out.push_back(line.a2);
        else if (a == "A3")
            out.push_back(line.a3);
    }
    return out;
}

long long n(const FieldReader& r, const FieldSlot& field) { return numberAt(r, field); }

// The line tests read the fields their `fields` function lists, line after
// line: (E, S) for the SUS tests, (E, A1, A2, A3) for the ages, E and the
// named details for the details. Each examines the lines in table order and
// stops at the first that fails.
bool susOverExisting(const FieldReader& r, const PredicateCall& call)
{
    const auto& f = call.fields;
    for (std::size_t i = 0; i + 1 < f.size(); i += 2) {
        const long long e = n(r, f[i]);
        if (e > 0 && n(r, f[i + 1]) > e)
            return true;
    }
    return false;
}

bool agesDiffer(const FieldReader& r, const PredicateCall& call)
{
    const auto& f = call.fields;
    for (std::size_t i = 0; i + 3 < f.size(); i += 4) {
        const long long e = n(r, f[i]);
        if (e > 0 && n(r, f[i + 1]) + n(r, f[i + 2]) + n(r, f[i + 3]) != e)
            return true;
    }
    return false;
}

bool susWithoutExisting(const FieldReader& r, const PredicateCall& call)
{
    const auto& f = call.fields;
    for (std::size_t i = 0; i + 1 < f.size(); i += 2)
        if (n(r, f[i]) == 0 && n(r, f[i + 1]) > 0)
            return true;
    return false;
}

bool detailsWithoutExisting(const FieldReader& r, const PredicateCall& call)
{
    std::size_t named = 0; // details per line
    for (const auto& a : call.args)
        named += a == "S" || a == "A1" || a == "A2" || a == "A3";
    const auto& f = call.fields;
    for (std::size_t i = 0; i + named < f.size(); i += named + 1) {
        if (n(r, f[i]) != 0)
            continue;
        long long total = 0;
        for (std::size_t d = 1; d <= named; ++d)
            total += n(r, f[i + d]);
        if (total > 0)
            return true;
    }
    return false;
}

std::vector<std::string> fieldsOfLines(const std::vector<std::string>& args, bool s, bool ages, bool named)
{
    std::vector<std::string> out;
    for (const Line& l : selected(args)) {
        out.emplace_back(l.e);
        if (s)
            out.emplace_back(l.s);
        if (ages)
            for (const auto f : {l.a1, l.a2, l.a3})
                out.emplace_back(f);
        if (named)
            for (const auto f : details(l, args))
                out.emplace_back(f);
    }
    return out;
}
std::vector<std::string> fieldsSus(const std::vector<std::string>& a) { return fieldsOfLines(a, true, false, false); }
std::vector<std::string> fieldsAges(const std::vector<std::string>& a) { return fieldsOfLines(a, false, true, false); }
std::vector<std::string> fieldsDetails(const std::vector<std::string>& a)
{
    return fieldsOfLines(a, false, false, true);
}

// "(fields..., low, high, operator, k)": the number of fields whose whole
// value lies from low to high, compared with k. A blank counts 0.
bool codesInRange(const FieldReader& r, const PredicateCall& call)
{
    const std::vector<std::string>& args = call.args;
    if (args.size() < 5)
        return false;
    const std::vector<FieldSlot>& fields = call.fields; // the arguments before the last four
    const long long low = wholeNumber(args[args.size() - 4]);
    const long long high = wholeNumber(args[args.size() - 3]);
    const std::string& op = args[args.size() - 2];
    const long long k = wholeNumber(args.back());
    long long count = 0;
    for (const auto& f : fields) {
        const long long v = n(r, f);
        if (v >= low && v <= high)
            ++count;
    }
    if (op == "<")
        return count < k;
    if (op == ">")
        return count > k;
    if (op == "=")
        return count == k;
    return count != k;
}
std::vector<std::string> fieldsCodes(const std::vector<std::string>& args)
{
    if (args.size() < 5)
        return {};
    return expandArgs(std::vector<std::string>(args.begin(), args.end() - 4));
}

// Two fields of the list hold the same text, the first of them filled.
bool repeatedCodes(const FieldReader& r, const PredicateCall& call)
{
    const std::vector<FieldSlot>& fields = call.fields; // the arguments, ranges expanded
    std::string first, second;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view a = textAt(r, fields[i], first);
        if (a.empty())
            continue;
        for (std::size_t j = i + 1; j < fields.size(); ++j)
            if (textAt(r, fields[j], second) == a)
                return true;
    }
    return false;
}

// Pairs (first, second) in order: the first blank and the second filled.
bool firstBlankSecondFilled(const FieldReader& r, const PredicateCall& call)
{
    const auto& f = call.fields; // the arguments, in order
    for (std::size_t i = 0; i + 1 < f.size(); i += 2)
        if (!filledAt(r, f[i]) && filledAt(r, f[i + 1]))
            return true;
    return false;
}

// Pairs (first, second) in order: the first filled and num(second) > num(first).
bool secondOverFirst(const FieldReader& r, const PredicateCall& call)
{
    const auto& f = call.fields;
    for (std::size_t i = 0; i + 1 < f.size(); i += 2)
        if (filledAt(r, f[i]) && n(r, f[i + 1]) > n(r, f[i]))
            return true;
    return false;
}

} // namespace

std::vector<Predicate> predicates()
{
    return {
        {"CodesInRange", nullptr, fieldsCodes, codesInRange},
        {"RepeatedCodes", nullptr, nullptr, repeatedCodes},
        {"FirstBlankSecondFilled", nullptr, nullptr, firstBlankSecondFilled},
        {"SecondOverFirst", nullptr, nullptr, secondOverFirst},
        {"SusOverExisting", nullptr, fieldsSus, susOverExisting},
        {"AgesDiffer", nullptr, fieldsAges, agesDiffer},
        {"SusWithoutExisting", nullptr, fieldsSus, susWithoutExisting},
        {"DetailsWithoutExisting", nullptr, fieldsDetails, detailsWithoutExisting},
    };
}

} // namespace orv::check::diagnosis
