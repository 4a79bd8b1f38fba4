// A block form: a maximised MDI child built from its catalogue entry. The
// header panel Panel1 carries the caption(s); ScrollBox1 holds every item,
// each data control named after its field and bound through the form's data
// sources (Dtstbl0511, DtStbl0511A, ...), which are created unbound: the
// opener binds them to the data module's tables on every opening.
#pragma once

#include "catalogue/catalogue.h"
#include "store/fwd.h"

#include <QList>
#include <QWidget>

#include <string>

class QCloseEvent;
class QFrame;
class QLabel;
class QScrollArea;

namespace orv::ui {
class Context;
class TDataSource;
} // namespace orv::ui

namespace orv::entry {

class TFrmBloco : public QWidget {
    Q_OBJECT
public:
    // Builds the form of a catalogue entry.
    TFrmBloco(const catalogue::Form& form, ui::Context& context, QWidget* parent = nullptr);
    ~TFrmBloco() override;

    const catalogue::Form& catalogueForm() const { return form_; }
    ui::Context& context() const { return context_; }
    // The class name as the program knows it ("TFrmBloco05").
    QString className() const { return QString::fromStdString(form_.className); }

    QFrame* panel1() const { return panel1_; }
    QLabel* headerLabel() const { return header_; }
    QLabel* titleLabel() const { return title_; } // nullptr where the header is the title
    QScrollArea* scrollBox1() const { return scrollBox1_; }

    // The data sources as the catalogue names them, in its order.
    const QList<ui::TDataSource*>& dataSources() const { return sources_; }
    // By component name ("DtStbl0511a"), case-insensitive; nullptr when unknown.
    ui::TDataSource* dataSource(const QString& component) const;
    // The source the controls of a table are bound through.
    ui::TDataSource* dataSourceFor(store::TableId table) const;

    // Binds every data source to its table of the data module.
    void bindTables(store::TDataModuleORV& dataModule);
    void unbindTables();

    // A control by object name, case-insensitive; nullptr when none.
    QWidget* control(const QString& name) const;

    // The opener's step of a block with behaviour of its own, run on every
    // opening once the tables are bound and before the check boxes are
    // marked and the form type's adjustments applied.
    virtual void onOpen(const std::string& formType);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void nameItems();
    void distinguishNames();

    catalogue::Form form_;
    ui::Context& context_;
    QFrame* panel1_ = nullptr;
    QLabel* header_ = nullptr;
    QLabel* title_ = nullptr;
    QScrollArea* scrollBox1_ = nullptr;
    QList<ui::TDataSource*> sources_;
};

} // namespace orv::entry
