/*
 * Draws the shared title at fixed positions and returns the y of its rule, from which the caller
 * goes on downwards. The three lines start at 2, 18 and 34 and end at 50, inside the logo's height
 * of 52; the rule follows at 56.
 */
#include "print/title_band.h"

#include "print/questionnaire.h"

namespace orv::print {

double layTitle(report::Band& band, double width, const TitleLines& lines)
{
    const report::Font bold{"Arial", 12, true};
    const double logo = 52;
    band.addPicture(QRectF(0, 0, logo, logo), lines.logo);
    const double x = logo + 10;
    const double lh = 16;
    // textWidth is a right end measured from the band's left edge, so the text's start of 62 comes
    // off: a width of 700 leaves 638.
    const double textW = (lines.textWidth > 0 ? lines.textWidth : width) - x;
    band.addLabel(QRectF(x, 2, textW, lh), instituteName, bold);
    band.addLabel(QRectF(x, 2 + lh, textW, lh), departmentName, bold);
    const double orvW = report::measure(bold, lines.orvLabel).width() + 1;
    band.addLabel(QRectF(x, 2 + 2 * lh, orvW, lh), lines.orvLabel, bold).wrap = false;
    // A little room after "ORV:", which has no blank of its own on the error report.
    const QRectF descricao(x + orvW + 3, 2 + 2 * lh, textW - orvW - 3, lh);
    if (lines.descricaoData) {
        report::DataText& t =
            band.addDataText(descricao, lines.descricaoData, lines.descricaoField, bold, lines.descricaoHandler);
        t.name = "descricao";
        t.wrap = false;
    } else {
        band.addLabel(descricao, lines.descricao, bold).wrap = false;
    }
    const double ruleY = logo + 4;
    band.addRule(QLineF(0, ruleY, width, ruleY), 1.5);
    return ruleY;
}

} // namespace orv::print
