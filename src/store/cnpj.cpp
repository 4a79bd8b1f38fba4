#include "store/data_module.h"

#include <string>

namespace orv::store {

std::optional<bool> CNPJValido(std::string_view cnpj)
{
    long long sum1 = 0, sum2 = 0;
    long long i = 1; // digits taken so far, plus one
    const std::size_t body = cnpj.size() >= 2 ? cnpj.size() - 2 : 0;
    for (std::size_t k = 0; k < body; ++k) {
        const char c = cnpj[k];
        if (c == '/' || c == '-' || c == '.')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        const int d = c - '0';
        sum1 += d * (i < 5 ? 6 - i : 14 - i);
        sum2 += d * (i < 6 ? 7 - i : 15 - i);
        ++i;
    }
    // A text with more than 14 digits gives negative weights, so a sum may be
    // negative; % then keeps the sign, and a negative remainder counts as
    // below 2 (check digit 0).
    const long long r1 = sum1 % 11;
    const long long dv1 = r1 < 2 ? 0 : 11 - r1;
    sum2 += 2 * dv1;
    const long long r2 = sum2 % 11;
    const long long dv2 = r2 < 2 ? 0 : 11 - r2;
    const std::string expected = std::to_string(dv1) + std::to_string(dv2);
    const std::string_view last = cnpj.size() >= 2 ? cnpj.substr(cnpj.size() - 2) : cnpj;
    return last == expected;
}

} // namespace orv::store
