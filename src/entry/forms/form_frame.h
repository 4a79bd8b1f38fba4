// What every block form, the instructions window and the observations form
// share as windows: the font, the life as a maximised MDI child without
// border icons, and the close that frees the window.
#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QMdiArea>
#include <QPointer>
#include <QString>

class QFrame;
class QMdiSubWindow;
class QWidget;

namespace orv::entry {

// The main window's MDI area, which knows its open windows by class name
// ("TFrmBloco05"): the one reference each window class has while open.
class BlockArea : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;

    // The open window of a class, or nullptr.
    QWidget* openForm(const QString& className) const;
    void registerReference(const QString& className, QWidget* form);
    // Empties every reference to `form` (and any to a window already gone).
    void clearReference(const QWidget* form);

private:
    QMap<QString, QPointer<QWidget>> references_;
};

// The forms' font: the desktop's stand-in for "MS Sans Serif", 11 pixels.
QFont formFont();
QFont headerFont(); // bold, 13 pixels

// The look of the sub-window around a form: a title bar only for the
// caption, no icon and no buttons.
Qt::WindowFlags childWindowFlags();

// Shows a form in the main window's MDI area as a maximised child without
// system menu, minimise, maximise or close button: the program alone closes
// it. The area keeps it as the open window of `className`; the sub-window
// is freed when it closes.
QMdiSubWindow* openAsChild(BlockArea* area, QWidget* form, const QString& className);

// The close handler of every such window: the window is freed once closed
// and its area's reference is emptied. Posts nothing.
void FormClose(QWidget* form);

// Marks a frame as one of the form's panels, which take the form type's
// colour when the form opens.
void markPanel(QFrame* panel);
bool isPanel(const QWidget* widget);
// Paints every panel and scroll box of the form, at any depth.
void paintPanels(QWidget* form, const QColor& colour);

} // namespace orv::entry
