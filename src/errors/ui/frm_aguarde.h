// The please-wait window of a check run: a small borderless dialog with a
// picture, two lines and the progress bar the rules advance one by one.
// Created afresh for each run and freed when it closes.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace orv::errors {

class TFrmAguarde : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // "Verificando dados do Estabelecimento..."
    QLabel* Label3 = nullptr; // "Aguarde por favor"

    // Shows the window centred on its parent and draws it at once, so that
    // it is on screen before a long run that does not return to the event loop.
    void present();
    // One step of the bar; it stays full once past its maximum.
    void step();
};

} // namespace orv::errors
