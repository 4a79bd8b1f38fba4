// The error list window: the sorted messages of the last check run, kept
// alive, hidden, from start-up to the end of the program. It also keeps the
// printable copy of the list (LISTAGEM.CDS in the data folder): read when
// the window is created, replaced by each run's own, written back when it is
// destroyed. A copy that cannot be read is set aside, told once, calmly.
#pragma once

#include "check/engine.h"
#include "check/run.h"
#include "store/fwd.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace orv::errors {

// Widens a list's rows to its widest line plus 100 pixels, measured in the
// list's font, so that long lines can be scrolled sideways. Returns that width.
int AjustaLarguraLista(QListWidget* list);

class TFrmRelacaoErros : public QDialog {
    Q_OBJECT
public:
    // `dataFolder`: where the printable copy lives ("" keeps it in memory only).
    TFrmRelacaoErros(store::Prompter& prompter, std::string dataFolder, QWidget* parent = nullptr);
    ~TFrmRelacaoErros() override;

    QToolButton* SpeedButtonSair = nullptr;
    QPushButton* BitBtnImprimir = nullptr;
    QListWidget* ListBoxRelacaoErros = nullptr;

    // The list the rules add to; call atualiza() to show what it holds.
    check::ErrorList& list() { return list_; }
    void clear();
    void refresh();
    // Shows the window over the others (a run that found errors).
    void present();

    // The printable copy: one message per record, in the order it was rebuilt.
    const std::vector<std::string>& copy() const { return copy_; }
    // The copy of a run that has just rebuilt it.
    void setCopy(std::vector<std::string> copy) { copy_ = std::move(copy); }
    // After a run over lista(): shows its lines and keeps its printable
    // copy, whatever the disk did with the file (every caller of a run ends
    // with it; the caller tells run.copyStatus after the list).
    void concludeRun(check::RunResult& run);
    // Reads the copy from its file (at creation).
    void reloadCopy();
    // Whether the copy goes back to its file when the window is destroyed.
    bool writeCopyAtEnd = true;

    // The fields the rule behind a line names (Qt::UserRole of its item).
    static constexpr int fieldsRole = Qt::UserRole + 1;
    // The rule behind a line: its set's name ("CriticaS", ...) and number.
    static constexpr int ruleSetRole = Qt::UserRole + 2;
    static constexpr int ruleRole = Qt::UserRole + 3;

    // What a double-click (or Enter) on a line does; it receives the line's
    // text, the fields its rule names (empty when unknown) and the rule
    // (set "" when unknown).
    std::function<void(const QString&, const QStringList&, const QString& set, int rule)> onOpenLine;
    // The list received the focus.
    void ListBoxRelacaoErrosEnter();
    // What the print button does (the error report comes with printing).
    std::function<void()> onPrint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void doubleClick();
    void imprime();

    store::Prompter& prompter_;
    std::string folder_;
    check::ErrorList list_;
    std::vector<std::string> copy_;
};

} // namespace orv::errors
