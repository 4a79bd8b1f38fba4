#include "app/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orv::app {

bool installPortuguese(QApplication& app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    auto* translation = new QTranslator(&app);
    if (!translation->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translation;
        return false;
    }
    QApplication::installTranslator(translation);
    return true;
}

void configureApplication(QApplication& app)
{
    // No display name: the desktop would append it to every caption, and
    // the captions are the program's own texts ("CONFIRMAÇÃO", ...).
    QApplication::setApplicationName(QStringLiteral("ORV 2005"));
    // The main window decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    installPortuguese(app);
}

} // namespace orv::app
