// Block forms made ahead of the click, in the time the clerk spends reading
// or typing, so that opening a block does not wait for its hundreds of
// controls to be made and measured. A form taken from the stock is a new
// instance that nobody has shown, bound or touched (only laid out and drawn
// off screen): opening it gives what making it at the click would have
// given, and the closed form it replaces is still freed. The stock holds at
// most one form per class, each already in the MDI sub-window that shows
// it.
#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMdiSubWindow;
class QWidget;

namespace orv::ui {
class Context;
}

namespace orv::entry {

class BlockArea;

class FormStock {
public:
    // `area`: where the forms open (its size is the forms' size until a
    // class has been seen open).
    explicit FormStock(ui::Context& context, BlockArea* area = nullptr);
    ~FormStock();
    FormStock(const FormStock&) = delete;
    FormStock& operator=(const FormStock&) = delete;

    // The classes to keep ready, in the order they are made; forms of
    // other classes are let go.
    void keep(const QStringList& classNames);
    // The ready form of a class in its sub-window, handed over (the stock
    // makes another later); nullptr when none is ready.
    QMdiSubWindow* take(const QString& className);
    // Makes one missing form now; false when none was missing.
    bool makeOne();
    // A form of a class made now, at the size it would be made ahead but
    // not drawn, in a sub-window as take() gives it; nullptr for a class
    // the catalogue does not know.
    QMdiSubWindow* makeNow(const QString& className);
    // Makes the missing forms one by one in the event loop, starting once
    // `shown` has been drawn (what the clerk waits for comes first), or
    // after a short while when it is not drawn.
    void refillAfter(QWidget* shown);
    // Whether a form is still to be made or laid out again.
    bool hasWork() const;
    // How many forms are ready; whether one of a class is.
    int ready() const;
    bool isReady(const QString& className) const;

    // The size a form of a class took when it opened in the block area
    // (its sub-window maximised; a form wider than the area keeps its
    // least width): each form is made ahead at the size of its class (a
    // class not seen yet: at the area's), laid out and drawn once off
    // screen, so that the click neither lays it out nor meets glyphs and
    // style pixmaps for the first time. A ready form of another size is
    // laid out again.
    void fitTo(const QString& className, const QSize& formSize);
    QSize formSize(const QString& className) const;

private:
    void refillStep();
    // Sizes a form's sub-window to the form's fitted size; draws a form
    // off screen.
    void fit(QMdiSubWindow* sub);
    void draw(QMdiSubWindow* sub);
    // Whether a ready form is not at the size of its class.
    bool misfits(const QString& className, const QMdiSubWindow* sub) const;

    ui::Context& context_;
    QStringList classes_;
    // Each ready sub-window waits in a hidden holder of its own, outside
    // the main window, so that nothing looking through the main window
    // meets it; alone in its holder, it leaves it without Qt walking the
    // controls of all the others.
    QHash<QString, QPointer<QMdiSubWindow>> ready_;
    QTimer timer_;
    QPointer<QObject> paintWatch_;
    QHash<QString, QSize> sizes_;
    QPointer<BlockArea> area_;
    // Where the forms are drawn off screen; kept while forms are made.
    QImage scratch_;
};

// Runs `step` once `shown` has been drawn, on the event loop's next pass;
// the returned watcher goes by itself then (or with `shown`).
QObject* afterPaint(QWidget* shown, std::function<void()> step);

// Shows a sub-window made by the stock in the area as openAsChild shows a
// new form: maximised, kept as the open window of `className`. Its empty
// holder goes.
void openPrepared(BlockArea* area, QMdiSubWindow* sub, const QString& className);

} // namespace orv::entry
