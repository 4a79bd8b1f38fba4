#include "entry/forms/block_form.h"

#include "catalogue/field_caption.h"

#include "entry/forms/form_builder.h"
#include "entry/forms/form_frame.h"
#include "store/data_module.h"
#include "ui/db_data_source.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv::entry {

TFrmBloco::TFrmBloco(const catalogue::Form& form, ui::Context& context, QWidget* parent)
    : QWidget(parent), form_(form), context_(context)
{
    setObjectName(className().mid(1)); // TFrmBloco05 -> FrmBloco05
    setWindowTitle(QString::fromStdString(form_.header));
    setFont(formFont());
    for (const catalogue::DataSource& s : form_.sources)
        sources_.push_back(new ui::TDataSource(context_, QString::fromStdString(s.component), this));
    buildFrame();
    FormBuilder(*this).build(scrollBox1_->widget());
    nameItems();
}

namespace {

// The word a field name adds after its item digits ("DDD", "TEL", "ESP"),
// as a screen reader should say it.
QString fieldWord(const QString& field)
{
    int i = field.startsWith(u'V', Qt::CaseInsensitive) ? 1 : 0;
    while (i < field.size() && field.at(i).isDigit())
        ++i;
    const QString rest = field.mid(i).toUpper();
    if (rest == u"DDD")
        return QStringLiteral("DDD");
    if (rest == u"TEL")
        return QStringLiteral("número");
    if (rest == u"ESP")
        return QStringLiteral("especifique");
    return rest.isEmpty() || i <= 1 ? field : rest.toLower();
}

// The captions of the titled boxes around a control, outermost first,
// up to the form.
QStringList groupsAround(QWidget* w, const QWidget* form)
{
    QStringList r;
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p); g && !g->title().trimmed().isEmpty())
            r.prepend(g->title().trimmed());
    return r;
}

} // namespace

void TFrmBloco::nameItems()
{
    // Messages about a box name its item as the clerk sees it.
    const std::string block = form_.block == "OBS" ? "observações" : "bloco " + form_.block;
    for (QWidget* w : findChildren<QWidget*>()) {
        auto* c = dynamic_cast<ui::TDBControl*>(w);
        if (!c || c->dataField().isEmpty())
            continue;
        const std::string field = c->dataField().toStdString();
        const std::string label = catalogue::fieldCaption(form_, field);
        w->setProperty(ui::TDBControl::kItemProperty,
                       QString::fromStdString(label.empty() ? block : label + ", " + block));
        // A screen reader names the box by its item number and caption
        // (a grid cell by its row and column): "08.01 Sala de Emergência
        // Adulto, Total de Salas e Consultórios".
        const std::string number = catalogue::itemNumber(field);
        std::string name = number.empty() || form_.block == "OBS" ? std::string() : form_.block + "." + number;
        if (!label.empty())
            name += (name.empty() ? "" : " ") + label;
        if (name.empty())
            name = form_.block == "OBS" ? "Observações" : field;
        w->setAccessibleName(QString::fromStdString(name).simplified());
    }
    distinguishNames();
}

void TFrmBloco::distinguishNames()
{
    // Two boxes of one item (a telephone's DDD and number, a payer's
    // count in each unit) would sound alike: each is told apart by the box
    // it stands in, then by the word its field adds, then by its field.
    QList<QWidget*> controls;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<ui::TDBControl*>(w); c && !c->dataField().isEmpty())
            controls << w;
    auto repeated = [&controls] {
        QHash<QString, int> counts;
        for (QWidget* w : controls)
            ++counts[w->accessibleName()];
        QList<QWidget*> r;
        for (QWidget* w : controls)
            if (counts.value(w->accessibleName()) > 1)
                r << w;
        return r;
    };
    for (QWidget* w : repeated()) {
        const QStringList groups = groupsAround(w, this);
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            if (!w->accessibleName().contains(*g)) {
                w->setAccessibleName(*g + QStringLiteral(", ") + w->accessibleName());
                break;
            }
    }
    for (QWidget* w : repeated())
        w->setAccessibleName(w->accessibleName() + QStringLiteral(", ") +
                             fieldWord(dynamic_cast<ui::TDBControl*>(w)->dataField()));
    for (QWidget* w : repeated())
        w->setAccessibleName(w->accessibleName() + QStringLiteral(" (") +
                             dynamic_cast<ui::TDBControl*>(w)->dataField() + QStringLiteral(")"));
}

TFrmBloco::~TFrmBloco() = default;

void TFrmBloco::buildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFrameShape(QFrame::Panel);
    panel1_->setFrameShadow(QFrame::Raised);
    markPanel(panel1_);
    auto* head = new QVBoxLayout(panel1_);
    head->setContentsMargins(8, 6, 8, 6);
    head->setSpacing(4);
    header_ = new QLabel(QString::fromStdString(form_.header), panel1_);
    header_->setObjectName(QStringLiteral("lblCabecalho"));
    header_->setFont(headerFont());
    header_->setAlignment(Qt::AlignCenter);
    head->addWidget(header_);
    if (!form_.title.empty()) {
        title_ = new QLabel(QString::fromStdString(form_.title), panel1_);
        title_->setObjectName(QStringLiteral("lblTitulo"));
        QFont f = formFont();
        f.setBold(true);
        title_->setFont(f);
        title_->setAlignment(Qt::AlignCenter);
        head->addWidget(title_);
    }
    outer->addWidget(panel1_);

    scrollBox1_ = new QScrollArea(this);
    scrollBox1_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox1_->setFrameShape(QFrame::NoFrame);
    scrollBox1_->setWidgetResizable(true);
    // Not a Tab stop of its own: it follows the focused control instead, so
    // the first Tab reaches the first control.
    scrollBox1_->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scrollBox1_);
    content->setObjectName(QStringLiteral("ScrollBox1Conteudo"));
    scrollBox1_->setWidget(content);
    outer->addWidget(scrollBox1_, 1);
}

ui::TDataSource* TFrmBloco::dataSource(const QString& component) const
{
    for (ui::TDataSource* s : sources_)
        if (s->objectName().compare(component, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

ui::TDataSource* TFrmBloco::dataSourceFor(store::TableId table) const
{
    for (std::size_t i = 0; i < form_.sources.size(); ++i)
        if (form_.sources[i].table == table)
            return sources_[static_cast<int>(i)];
    return nullptr;
}

void TFrmBloco::bindTables(store::TDataModuleORV& dataModule)
{
    for (std::size_t i = 0; i < form_.sources.size(); ++i)
        sources_[static_cast<int>(i)]->setDataSet(&dataModule.table(form_.sources[i].table));
}

void TFrmBloco::unbindTables()
{
    for (ui::TDataSource* s : sources_)
        s->setDataSet(nullptr);
}

QWidget* TFrmBloco::control(const QString& name) const
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void TFrmBloco::onOpen(const std::string& /*formType*/) {}

void TFrmBloco::closeEvent(QCloseEvent* event)
{
    FormClose(this);
    QWidget::closeEvent(event);
}

} // namespace orv::entry
