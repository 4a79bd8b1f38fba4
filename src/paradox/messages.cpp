#include "paradox/messages.h"

#include "paradox/files.h"

namespace paradox::msg {

using Code = Status::Code;

Status notFound(const std::string& file, const std::string& dir)
{
    return Status::error(Code::NotFound, "O arquivo " + file + " não foi encontrado na pasta " + dir + ".");
}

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

Status ioError(const std::string& file, const std::string& action, int error)
{
    return Status::error(Code::IoError,
                         "Erro ao " + action + " o arquivo " + file + " (" + files::systemMessage(error) + ").");
}

Status alreadyExists(const std::string& file)
{
    return Status::error(Code::IoError, "O arquivo " + file + " já existe; a tabela não foi criada.");
}

Status badDefinition(const std::string& table, const std::string& detail)
{
    return Status::error(Code::InvalidValue, "Definição inválida da tabela " + table + ": " + detail + ".");
}

Status unknownField(const std::string& file, const std::string& field)
{
    return Status::error(Code::NotFound, "O campo " + field + " não existe no arquivo " + file + ".");
}

Status notANumber(const std::string& file, const std::string& field, const std::string& text)
{
    return Status::error(Code::InvalidValue,
                         "\"" + text + "\" não é um número válido para o campo " + field + " do arquivo " + file + ".");
}

Status tooWide(const std::string& file, const std::string& field, int width)
{
    return Status::error(Code::InvalidValue, "O texto é longo demais para o campo " + field + " do arquivo " + file +
                                                 " (máximo de " + std::to_string(width) + " caracteres).");
}

Status notEncodable(const std::string& file, const std::string& field)
{
    return Status::error(Code::InvalidValue, "O texto para o campo " + field + " do arquivo " + file +
                                                 " contém caracteres que não podem ser gravados.");
}

Status refused(const std::string& file, const std::string& field)
{
    return Status::error(Code::Refused, "O valor para o campo " + field + " do arquivo " + file + " foi recusado.");
}

Status wrongState(const std::string& file, const std::string& what)
{
    return Status::error(Code::WrongState, "Operação inválida na tabela " + file + ": " + what + ".");
}

Status duplicateKey(const std::string& file)
{
    return Status::error(Code::InvalidValue, "Já existe um registro com a mesma chave no arquivo " + file +
                                                 "; o registro não foi gravado.");
}

} // namespace paradox::msg
