// The checks that guard single fields as a value is entered: a table of
// data (which fields, which test, which limit, which text) and the one
// routine that applies a row to a new value, asking or telling the user
// through the Prompter. The data module installs them as each table's
// validator, so a refused value never enters the field.
#pragma once

#include "paradox/table.h"
#include "store/prompter.h"
#include "store/schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

enum class Reacao {
    Confirma, // ask Yes/No; Yes accepts, No refuses
    Recusa    // tell the user, then refuse
};

enum class Teste {
    AcimaDe,      // value > limite
    ForaDoAno,    // value outside minimo..maximo
    CodigoDoTipo, // value outside the code range of the form type
    CNPJ          // check digits of a CNPJ
};

struct VerificacaoCampo {
    TableId tabela;
    std::string_view campo;
    Reacao reacao;
    Teste teste;
    double limite = 0;             // AcimaDe
    double minimo = 0, maximo = 0; // ForaDoAno
    bool soHospitalar = false;     // only when the form type is "H"
    std::string_view texto;        // the question or the message
};

// The code range of each form type for V036A..V036J (bounds included).
struct FaixaDoTipo {
    std::string_view tipo;
    double minimo, maximo;
};
const std::vector<FaixaDoTipo>& faixasDosCodigos();

extern const std::string_view kTextoConfirmaQuantidade;
extern const std::string_view kTextoConfirmaOperadores;

// Every check, one row per field.
const std::vector<VerificacaoCampo>& verificacoes();
// The row for a field of a table (case-insensitive); nullptr when none.
const VerificacaoCampo* verificacaoDe(TableId tabela, std::string_view campo);

// Applies a row to a new value; true when the value may enter the field.
// A null value always passes. `tipoForm` is the session's form type.
bool aplica(const VerificacaoCampo& v, const paradox::FieldDef& campo, const paradox::FieldValue& valor,
            std::string_view tipoForm, Prompter& prompter);

} // namespace orv::store
