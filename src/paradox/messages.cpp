/*
 * Builds the Status values and texts that report table problems to the user. Arguments are pasted
 * into fixed Portuguese sentences, so callers pass fragments that fit the grammar and leave out
 * the final full stop. Some helpers build on others: an unknown field type is reported through
 * corrupt(), and an unusable index through notFound() or corrupt(). Different causes can share one
 * Status code, so the code alone does not always tell which helper made the message.
 */
#include "paradox/messages.h"

#include "paradox/files.h"
#include "paradox/format.h"

#include <cerrno>
#include <cstdio>

namespace orv::paradox::msg {

using Code = Status::Code;

Status notFound(const std::string& file, const std::string& dir)
{
    return Status::error(Code::NotFound, "O arquivo " + file + " não foi encontrado na pasta " + dir + ".");
}

// The reason goes inside parentheses, so it should be a short phrase in lower case without a full
// stop.
Status corrupt(const std::string& file, const std::string& reason)
{
    return Status::error(Code::Corrupt, "O arquivo " + file + " está danificado (" + reason + ").");
}

Status schemaMismatch(const std::string& file, const std::string& detail)
{
    return Status::error(Code::SchemaMismatch, "O arquivo " + file + " não tem os campos esperados (" + detail + ").");
}

Status readOnly(const std::string& file)
{
    return Status::error(Code::ReadOnly, "O arquivo " + file +
                                             " está protegido contra gravação; as alterações não podem ser gravadas.");
}

Status locked(const std::string& file)
{
    return Status::error(Code::Locked, "O arquivo " + file + " está em uso por outro programa.");
}

// The action follows "Erro ao", so it must be a Portuguese infinitive such as "ler". The error
// number is passed in rather than read from errno here, because building strings could change
// errno first.
Status ioError(const std::string& file, const std::string& action, int error)
{
    return Status::error(Code::IoError,
                         "Erro ao " + action + " o arquivo " + file + " (" + files::systemMessage(error) + ").");
}

// Shares IoError with real disk failures; a caller that must tell them apart cannot do it by the
// code.
Status alreadyExists(const std::string& file)
{
    return Status::error(Code::IoError, "O arquivo " + file + " já existe; a tabela não foi criada.");
}

Status badDefinition(const std::string& table, const std::string& detail)
{
    return Status::error(Code::InvalidValue, "Definição inválida da tabela " + table + ": " + detail + ".");
}

// Uses the same NotFound code as a missing file, although here the file exists and only the field
// is absent.
Status unknownField(const std::string& file, const std::string& field)
{
    return Status::error(Code::NotFound, "O campo " + field + " não existe no arquivo " + file + ".");
}

Status notANumber(const std::string& file, const std::string& field, const std::string& text)
{
    return Status::error(Code::InvalidValue,
                         "\"" + text + "\" não é um número válido para o campo " + field + " do arquivo " + file + ".");
}

// The width is the limit shown to the user, not the length of the rejected text.
Status tooWide(const std::string& file, const std::string& field, int width)
{
    return Status::error(Code::InvalidValue, "O texto é longo demais para o campo " + field + " do arquivo " + file +
                                                 " (máximo de " + std::to_string(width) + " caracteres).");
}

std::string codePageName(int codePage)
{
    // Code pages 1250 to 1258 get the Windows name and any other number the generic wording. The
    // parentheses matter: without them the number would be joined only to the second text, and
    // 1252 would come out as just "Windows-".
    return (codePage >= 1250 && codePage <= 1258 ? "Windows-" : "página de código ") + std::to_string(codePage);
}

// With an empty character the message speaks of characters in general instead of quoting one.
Status notEncodable(const std::string& file, const std::string& field, const std::string& character, int codePage)
{
    return Status::error(Code::InvalidValue,
                         "O texto para o campo " + field + " do arquivo " + file + " contém " +
                             (character.empty() ? std::string("caracteres") : "o caractere " + character) +
                             " que não pode ser gravado (a tabela guarda apenas caracteres do " +
                             codePageName(codePage) + ").");
}

// Reported as SchemaMismatch rather than Corrupt, so that the user is told to remove the password
// and not to restore the file.
Status passwordProtected(const std::string& file)
{
    return Status::error(Code::SchemaMismatch, "O arquivo " + file +
                                                   " é uma tabela protegida por senha; este programa não lê tabelas "
                                                   "protegidas. Retire a senha no programa que a criou.");
}

Status unknownFieldType(const std::string& file, const std::string& field, int code)
{
    char hex[8];
    // The mask keeps the code to one byte, so the text is always two hex digits: 7 gives "0x07".
    // That is four characters and the terminator, well within the buffer.
    std::snprintf(hex, sizeof hex, "0x%02X", code & 0xFF);
    return corrupt(file, "o campo " + field + " é de um tipo que o formato Paradox não define: código " + hex);
}

Status unknownCodePage(const std::string& file, int codePage)
{
    return Status::error(Code::SchemaMismatch, "O arquivo " + file + " guarda seus textos na página de código " +
                                                   std::to_string(codePage) + ", que este sistema não sabe converter.");
}

// Gives the same ReadOnly code as a write-protected file, but the cause is the field's type, so
// changing permissions would not help.
Status notWritableType(const std::string& file, const std::string& field, const std::string& typeName)
{
    return Status::error(Code::ReadOnly, "O campo " + field + " do arquivo " + file + " é do tipo " + typeName +
                                             ", que este programa apenas lê; a tabela não pode ser alterada.");
}

Status refused(const std::string& file, const std::string& field)
{
    return Status::error(Code::Refused, "O valor para o campo " + field + " do arquivo " + file + " foi recusado.");
}

Status wrongState(const std::string& file, const std::string& what)
{
    return Status::error(Code::WrongState, "Operação inválida na tabela " + file + ": " + what + ".");
}

// Says that the record was not written, so it must be returned before anything of the record is
// stored.
Status duplicateKey(const std::string& file)
{
    return Status::error(Code::InvalidValue, "Já existe um registro com a mesma chave no arquivo " + file +
                                                 "; o registro não foi gravado.");
}

// Opens with the same words as notFound() but carries Corrupt: the table exists in part, and a
// caller that takes NotFound to mean "no such table" must not mistake this for it.
Status missingData(const std::string& file, const std::string& dir)
{
    return Status::error(Code::Corrupt, "O arquivo " + file + " não foi encontrado na pasta " + dir +
                                            ", mas a tabela precisa dele: restaure-o do arquivo de envio (ZIP) ou "
                                            "de uma cópia de segurança da pasta.");
}

Status unlistable(const std::string& dir, int error)
{
    // Permission errors get ReadOnly and a chmod command the user can run, with the folder in
    // quotes so that a path with spaces still works. Other errors get IoError and the system's own
    // text.
    if (error == EACCES || error == EPERM)
        return Status::error(Code::ReadOnly, "Permissão negada para ler a pasta " + dir +
                                                 ". Dê ao usuário permissão de leitura nela (por exemplo: chmod u+rwx "
                                                 "\"" +
                                                 dir + "\") e tente novamente.");
    return Status::error(Code::IoError,
                         "Não foi possível ler a pasta " + dir + " (" + files::systemMessage(error) + ").");
}

// An empty kind falls back to "um arquivo especial", so the parentheses are never left without a
// description.
Status notRegular(const std::string& file, const std::string& kind)
{
    return Status::error(Code::IoError, "O arquivo " + file + " não é um arquivo comum (é " +
                                            (kind.empty() ? std::string("um arquivo especial") : kind) +
                                            "). Remova-o e restaure a tabela do arquivo de envio (ZIP) ou de uma "
                                            "cópia de segurança.");
}

// The limit comes from the format constant: 65535 chunks of 4096 bytes less 9 is 268431351.
Status memoTooLong(const std::string& file, const std::string& field, unsigned long long length)
{
    return Status::error(Code::InvalidValue,
                         "O texto para o campo " + field + " do arquivo " + file + " tem " + std::to_string(length) +
                             " caracteres; o máximo que o campo guarda é " +
                             std::to_string(static_cast<unsigned long long>(fmt::kMaxMemoBytes)) + ".");
}

// The text promises that nothing was changed, so it fits only failures that happen before the
// existing files are touched.
Status noSpace(const std::string& file, int error)
{
    return Status::error(Code::IoError, "Erro ao gravar o arquivo " + file + " (" + files::systemMessage(error) +
                                            "). Nada foi alterado: libere espaço no disco e tente novamente.");
}

// Returns plain text rather than a Status, since it tells of a repair already done and not of an
// error. The reason follows "estava", as in "ausente" or "desatualizado".
std::string indexRebuilt(const std::string& file, const std::string& why)
{
    return "O arquivo " + file + " estava " + why + " e foi refeito a partir dos dados.";
}

Status indexUnusable(const std::string& file, const std::string& dir, const std::string& why, bool readOnlyFolder)
{
    // The reason is compared as exact text: "ausente" becomes notFound(), "desatualizado" gets a
    // fuller explanation, and any other word is placed after "índice". Changing the spelling at a
    // caller silently selects the last form.
    Status s = why == "ausente"         ? notFound(file, dir)
               : why == "desatualizado" ? corrupt(file, "índice desatualizado em relação aos dados")
                                        : corrupt(file, "índice " + why);
    if (!readOnlyFolder)
        return s;
    // In a read-only folder the first message is kept and the promise of a later rebuild added.
    // The code becomes Corrupt here even for a missing index, which would otherwise be NotFound.
    return Status::error(Code::Corrupt, s.message() + " Ele será refeito a partir dos dados quando a pasta " + dir +
                                            " puder ser gravada.");
}

Status outOfMemory(const std::string& file)
{
    return Status::error(Code::IoError, "Memória insuficiente para ler o arquivo " + file +
                                            "; ele é grande demais para uma tabela deste programa.");
}

} // namespace orv::paradox::msg
