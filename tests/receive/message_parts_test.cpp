#include "receive/batch.h"

#include <gtest/gtest.h>

namespace {

// Block tag and code as erros.csv gives them, also for the messages whose
// separators deviate from the usual form.
TEST(MessageParts, TakesTheBlockTagAndTheCode)
{
    struct Case {
        const char* message;
        const char* block;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial.", "05", "302"},
        {"Bloco09IN Erro: 326A - Verificar leitos.", "09IN", "326A"},
        {"Bloco03 Erro: 358– Verificar informação de prestação de serviços.", "03", "358"},
        {"Bloco13 Erro: 101-Sem espaço.", "13", "101"},
        {"texto sem o formato", "", ""},
    };
    for (const auto& c : cases) {
        const auto [block, code] = orv::receive::messageParts(c.message);
        EXPECT_EQ(block, c.block) << c.message;
        EXPECT_EQ(code, c.code) << c.message;
    }
}

} // namespace
