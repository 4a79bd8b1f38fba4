// What every block form, the instructions window and the observations form
// share as windows: the font, the life as a maximised MDI child without
// border icons, and the close that frees the window.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace orv::forms {

// The forms' font: the desktop's stand-in for "MS Sans Serif", 11 pixels.
QFont formFont();
QFont headerFont(); // bold, 13 pixels

// Shows a form in the main window's MDI area as a maximised child without
// system menu, minimise, maximise or close button: the program alone closes
// it. The sub-window is freed when it closes.
QMdiSubWindow* abreComoFilha(QMdiArea* area, QWidget* form);

// The close handler of every such window: the window is freed once closed
// and its process-wide reference is emptied. Posts nothing.
void FormClose(QWidget* form);

// The process-wide reference of a window class ("TFrmBloco05"): the open
// instance, or nullptr.
QWidget* formAberto(const QString& className);
// Any open window that FormClose handles, or nullptr.
QWidget* formAberto();
void registraReferencia(const QString& className, QWidget* form);
void limpaReferencia(const QString& className, QWidget* form);

// Marks a frame as one of the form's panels, which take the form type's
// colour when the form opens.
void marcaPainel(QFrame* panel);
bool ePainel(const QWidget* widget);
// Paints every panel and scroll box of the form, at any depth.
void pintaPaineis(QWidget* form, const QColor& colour);

} // namespace orv::forms
