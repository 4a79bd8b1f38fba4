// The help window: the program's help document (ORV2005.html) opened at its
// contents, in a browser that follows the document's own links.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace orv::app {

// The program's own support folder (tree files, help), beside its executable.
QString defaultSupportFolder();

// Where the help document lies: in the data folder (where the installer
// puts it), else in the program's support folder. "" when neither has it.
QString findHelp(const QString& dataFolder, const QString& supportFolder = defaultSupportFolder());

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow(const QString& file, QWidget* parent = nullptr);
    QTextBrowser* contents = nullptr;
};

} // namespace orv::app
