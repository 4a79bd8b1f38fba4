/*
 * Holds three fixed lists of specialty lines and hands out the one that belongs to a form type.
 * Each line starts with a three-digit code followed by " - " and the name, the shape from which
 * the picker cuts its first three characters. The lists use separate number ranges, so a code
 * alone shows which list it came from.
 */
#include "entry/picker_codes.h"

namespace orv::entry {

namespace {

// Codes 100 to 141, in number order rather than by name: 138 follows "Urologia". Changing the
// digits of a line changes the code that the picker returns for it.
const std::vector<std::string> kHospital = {
    "100 - Alergia / Imunologia",
    "101 - Angiologia",
    "102 - Cardiologia",
    "103 - Cirurgia Geral",
    "104 - Cirurgia Pediátrica",
    "105 - Cirurgia Plástica",
    "106 - Clínica Médica",
    "107 - Dermatologia",
    "108 - Doenças Infecto-Parasitárias",
    "109 - Doenças Sexualmente Transmissíveis/Aids",
    "110 - Endocrinologia",
    "111 - Fisiatria / Medicina Esportiva",
    "112 - Fonoaudiologia",
    "113 - Gastroenterologia",
    "114 - Genética",
    "115 - Geral",
    "116 - Geriatria",
    "117 - Ginecologia",
    "118 - Hematologia",
    "119 - Homeopatia, Acupuntura e Similares",
    "120 - Medicina Preventiva e Social",
    "121 - Medicina do Trabalho",
    "122 - Nefrologia",
    "123 - Neurologia",
    "124 - Nutrição e Dietética",
    "125 - Obstetrícia",
    "126 - Odontologia",
    "127 - Oftalmologia",
    "128 - Oncologia",
    "129 - Ortopedia e Traumatologia",
    "130 - Otorrinolaringologia",
    "131 - Pediatria",
    "132 - Psicologia",
    "133 - Pneumologia/Tisiologia",
    "134 - Proctologia",
    "135 - Psiquiatria",
    "136 - Reumatologia",
    "137 - Urologia",
    "138 - Neurocirurgia",
    "139 - Outras",
    "140 - Sem Definição",
    "141 - Atendimento por Médico de Família (PSF - Programa de Saúde da Família)",
};

// Codes 200 to 223. The first entry is two adjacent literals that the compiler joins into one
// line, so the missing comma between them is intended; a comma there would make a second line
// without a code. Names shared with the hospital list have their own codes here: "Nefrologia" is
// 221, not 122.
const std::vector<std::string> kDiagnose = {
    // Two blanks before "Imunologia", as printed on the paper form.
    "200 - Análises Clínicas (Baciloscopia, Microbiologia, Bioquímica, Parasitologia, Urina,  Imunologia, "
    "Hematologia e Biologia Molecular)",
    "201 - Anatomia Patológica / Citologia",
    "202 - Atenção Psicossocial / Psicoterapia",
    "203 - Eletrocardiografia",
    "204 - Eletroencefalografia",
    "205 - Endoscopia",
    "206 - Fisioterapia / Reabilitação",
    "207 - Fonoaudiologia",
    "208 - Hemodinâmica",
    "209 - Hemoterapia",
    "210 - Medicina Nuclear",
    "211 - Quimioterapia",
    "212 - Radiologia",
    "213 - Radioterapia",
    "214 - Ressonância Magnética",
    "215 - Terapia Renal Substitutiva (Diálise)",
    "216 - Tomografia Computadorizada",
    "217 - Ultrassonografia",
    "218 - Outras",
    "219 - Densitometria Óssea",
    "220 - Mamografia",
    "221 - Nefrologia",
    "222 - Oftalmologia",
    "223 - Videolaparoscopia",
};

// Codes 300 to 316. The family doctor entry is 308 here and 141 in the hospital list, so a code
// must not be carried from one form type to another.
const std::vector<std::string> kSimplified = {
    "300 - Atenção ao Parto por Parteiras (Casa de Parto)",
    "301 - Atendimento Básico em Saúde Bucal por Dentista",
    "302 - Atendimento Básico em Saúde Bucal por Técnico",
    "303 - Atendimento Básico por Agente de Saúde (PACS- Programa de atendimento por Agente Comunitário de Saúde)",
    "304 - Atendimento Básico por Atendente de Enfermagem",
    "305 - Atendimento Básico por Auxiliar / Técnico de Enfermagem",
    "306 - Atendimento Médico Básico Continuado",
    "307 - Atendimento Médico Básico Intermitente",
    "308 - Atendimento por Médico de Família (PSF - Programa de Saúde da Família)",
    "309 - Controle de Endemias e Roedores (Ratos)",
    "310 - Controle de Endemias/Vetores (Malária, Dengue, Febre Amarela, Doença de Chagas, Esquistossomose, etc.)",
    "311 - Controle de Zoonozes/ Vacinação Animal (Raiva)",
    "312 - Imunização Básica (PNI - Programa Nacional de Imunização)",
    "313 - Imunização Específica (Febre Amarela)",
    "314 - Vigilância Ambiental (Saneamento)",
    "315 - Vigilância Epidemiológica",
    "316 - Vigilância Sanitária",
};

} // namespace

// Returns a reference to a list that lives as long as the program, so nothing is copied and the
// caller may keep it. The lists are built during static initialisation, so the function must not
// be called from another source file's static initialiser, which may run first.
const std::vector<std::string>& specialtyCodes(std::string_view formType)
{
    // The match is exact and case-sensitive: "H" gives the hospital list, while "h" falls through
    // to the last return.
    if (formType == "H")
        return kHospital;
    if (formType == "D")
        return kDiagnose;
    // Serves every other value, including an empty one, so an unknown form type gets the 300 codes
    // and no error.
    return kSimplified;
}

} // namespace orv::entry
