#include "app/frm_ajuda.h"

#include "store/support_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orv::app {

QString pastaApoioPadrao() { return QString::fromStdString(store::supportFolder()); }

QString localizaAjuda(const QString& pastaDados, const QString& pastaApoio)
{
    const QString nome = QStringLiteral("ORV2005.html");
    QStringList candidatos;
    if (!pastaDados.isEmpty()) {
        candidatos << QDir(pastaDados).filePath(nome) << QDir(pastaDados).filePath(QStringLiteral("help/") + nome);
    }
    if (!pastaApoio.isEmpty())
        candidatos << QDir(pastaApoio).filePath(QStringLiteral("help/") + nome);
    for (const QString& c : candidatos)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    return {};
}

TFrmAjuda::TFrmAjuda(const QString& arquivo, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAjuda"));
    setWindowTitle(QStringLiteral("ORV 2005 - Ajuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Conteudo = new QTextBrowser(this);
    Conteudo->setObjectName(QStringLiteral("Conteudo"));
    Conteudo->setOpenExternalLinks(false);
    Conteudo->setSource(QUrl::fromLocalFile(arquivo));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Conteudo);
    resize(720, 560);
}

} // namespace orv::app
