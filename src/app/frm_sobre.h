// The about box: maker, program, module and version; one instance at most,
// shown without blocking and freed when closed.
#pragma once

#include <QDialog>

class QLabel;

namespace orv::app {

class TFrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSobre(QWidget* parent = nullptr);

    QLabel* ProductName = nullptr; // "ORV 2005 - Pesquisa de ORV"
    QLabel* Version = nullptr;     // "Ver 3.01  - 01/2005"
};

} // namespace orv::app
