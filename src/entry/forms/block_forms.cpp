#include "entry/forms/block_forms.h"

#include "catalogue/catalogue.h"
#include "entry/forms/advertencias.h"

#include <QString>

namespace orv::entry {

TFrmBloco* criaFormBloco(const QString& className, ui::Context& contexto, QWidget* parent)
{
    const catalogue::Form* entrada = catalogue::findForm(className.toStdString());
    if (!entrada)
        return nullptr;
    if (entrada->className == "TFrmBloco03")
        return new TFrmBloco03(contexto, parent);
    if (entrada->className == "TFrmBloco04")
        return new TFrmBloco04(contexto, parent);
    return new TFrmBloco(*entrada, contexto, parent);
}

QWidget* criaForm(const QString& className, ui::Context& contexto, QWidget* parent)
{
    if (className.compare(QLatin1String("TFrmAdvertencias"), Qt::CaseInsensitive) == 0)
        return new TFrmAdvertencias(parent);
    return criaFormBloco(className, contexto, parent);
}

} // namespace orv::entry
