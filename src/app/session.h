// The session values that name the questionnaire being worked on. They are
// process-wide because every window reads them: the main window loads them
// at start-up, the identification dialog and the block tree set them, and
// the exit marker in SessaoTipoForm ends the program at the next chance.
#pragma once

#include <string>

namespace orv {

inline std::string SessaoNumCad;   // NUMCAD of the questionnaire; "" when none
inline std::string SessaoCNPJ;     // V028, 14 digits without punctuation
inline std::string SessaoTipoForm; // "H", "D", "S", or the exit marker

// SessaoTipoForm holding this ends the program without the exit question.
inline const std::string marcaSaida = "E";

inline bool saidaMarcada() { return SessaoTipoForm == marcaSaida; }

inline void limpaSessao()
{
    SessaoNumCad.clear();
    SessaoCNPJ.clear();
    SessaoTipoForm.clear();
}

} // namespace orv
