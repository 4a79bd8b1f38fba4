// Block forms made ahead of the click, in the time the clerk spends reading
// or typing, so that opening a block does not wait for its hundreds of
// controls to be made and measured. A form taken from the stock is a new
// instance that nobody has shown, bound or touched: opening it gives what
// making it at the click would have given, and the closed form it replaces
// is still freed. The stock holds at most one form per class, each already
// in the MDI sub-window that shows it.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QMdiSubWindow;
class QWidget;

namespace orv::ui {
class Context;
}

namespace orv::entry {

class BlockArea;

class FormStock {
public:
    explicit FormStock(ui::Context& context);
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
    // Makes the missing forms one by one in the event loop, starting once
    // `shown` has been drawn (what the clerk waits for comes first), or
    // after a short while when it is not drawn.
    void refillAfter(QWidget* shown);
    // How many forms are ready; whether one of a class is.
    int ready() const;
    bool isReady(const QString& className) const;

private:
    void refillStep();

    ui::Context& context_;
    QStringList classes_;
    // Each ready sub-window waits in a hidden holder of its own, outside
    // the main window, so that nothing looking through the main window
    // meets it; alone in its holder, it leaves it without Qt walking the
    // controls of all the others.
    QHash<QString, QPointer<QMdiSubWindow>> ready_;
    QTimer timer_;
    QPointer<QObject> paintWatch_;
};

// Shows a sub-window made by the stock in the area as openAsChild shows a
// new form: maximised, kept as the open window of `className`. Its empty
// holder goes.
void openPrepared(BlockArea* area, QMdiSubWindow* sub, const QString& className);

} // namespace orv::entry
