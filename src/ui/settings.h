// The clerk's own choices that outlive a run (the tree's width, the
// printer): the desktop's per-user settings, never the data folder, so
// that the questionnaire's files stay exactly the tables.
#pragma once

#include <QSettings>

namespace orv::ui {

// ~/.config/ZOLT/ORV 2005.conf (or $XDG_CONFIG_HOME/...).
class UserSettings : public QSettings {
public:
    UserSettings()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZOLT"), QStringLiteral("ORV 2005"))
    {
    }
};

inline constexpr const char* kTreeWidthKey = "janela/larguraArvore";
inline constexpr const char* kPrinterKey = "impressao/impressora";

} // namespace orv::ui
