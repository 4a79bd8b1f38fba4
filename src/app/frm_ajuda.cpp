/*
 * Looks for the help document on disk and shows it in a window of its own. The path that findHelp
 * returns goes to HelpWindow, which loads it as a local file; an empty path means that nothing was
 * found, so test it first.
 */
#include "app/frm_ajuda.h"

#include "store/support_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orv::app {

QString defaultSupportFolder() { return QString::fromStdString(store::supportFolder()); }

QString findHelp(const QString& dataFolder, const QString& supportFolder)
{
    const QString name = QStringLiteral("ORV2005.html");
    QStringList candidates;
    if (!dataFolder.isEmpty()) {
        candidates << QDir(dataFolder).filePath(name) << QDir(dataFolder).filePath(QStringLiteral("help/") + name);
    }
    if (!supportFolder.isEmpty())
        candidates << QDir(supportFolder).filePath(QStringLiteral("help/") + name);
    // The first candidate that is a regular file wins; a folder of the same name is passed over.
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    return {};
}

HelpWindow::HelpWindow(const QString& file, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAjuda"));
    setWindowTitle(QStringLiteral("ORV 2005 - Ajuda"));
    // The window frees itself when closed, so whoever keeps a pointer to it must notice that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    contents = new QTextBrowser(this);
    contents->setObjectName(QStringLiteral("Conteudo"));
    contents->setOpenExternalLinks(false);
    contents->setSource(QUrl::fromLocalFile(file));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(contents);
    resize(720, 560);
}

} // namespace orv::app
