/*
 * Turns a class name into a new window, passing block names through the catalogue to pick a
 * subclass or the general form.
 */
#include "entry/forms/block_forms.h"

#include "catalogue/catalogue.h"
#include "entry/forms/advertencias.h"

#include <QString>

namespace orv::entry {

TFrmBloco* makeBlockForm(const QString& className, ui::Context& context, QWidget* parent)
{
    const catalogue::Form* input = catalogue::findForm(className.toStdString());
    if (!input)
        return nullptr;
    // Compares the entry's own spelling, so a request in different letter case still gets the
    // subclass.
    if (input->className == "TFrmBloco03")
        return new TFrmBloco03(context, parent);
    if (input->className == "TFrmBloco04")
        return new TFrmBloco04(context, parent);
    // The form copies the entry into form_.
    return new TFrmBloco(*input, context, parent);
}

QWidget* makeForm(const QString& className, ui::Context& context, QWidget* parent)
{
    if (className.compare(QLatin1String("TFrmAdvertencias"), Qt::CaseInsensitive) == 0)
        return new TFrmAdvertencias(parent);
    return makeBlockForm(className, context, parent);
}

} // namespace orv::entry
