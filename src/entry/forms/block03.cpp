#include "entry/forms/block03.h"

#include "entry/picker.h"
#include "entry/picker_codes.h"
#include "paradox/table.h"
#include "store/prompter.h"
#include "ui/context.h"
#include "ui/db_check_box.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/db_radio_group.h"
#include "ui/field_writes.h"

#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace orv::entry {

namespace {

const char* const kTitle = "ZOLT - ORV 2005";

// Edit state from browse; a table already editing stays as it is.
paradox::Status editing(paradox::Table& t)
{
    if (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert)
        return paradox::Status::ok();
    return t.edit();
}

// True when the table holds these values on disk already, nothing else
// pending: writing them again would post the same record, and leave the
// table editing so that the next block switch posts it once more. Every
// opening of the block shows a stored "unticked" or "no", so this is the
// common case, and each needless post is a durable write.
bool alreadyStored(const paradox::Table& t, std::initializer_list<std::pair<const char*, const char*>> values)
{
    if (t.state() != paradox::State::Browse)
        return false;
    for (const auto& [field, value] : values)
        if (t.asString(field) != value)
            return false;
    return true;
}

} // namespace

const char* const TFrmBloco03::kSpecialties[10] = {"V036A", "V036B", "V036C", "V036D", "V036E",
                                                   "V036F", "V036G", "V036H", "V036I", "V036J"};

TFrmBloco03::TFrmBloco03(ui::Context& context, QWidget* parent)
    : TFrmBloco(catalogue::formOf("TFrmBloco03"), context, parent)
{
    if (auto* box = qobject_cast<ui::TDBCheckBox*>(control(QStringLiteral("V030901"))))
        connect(box, &ui::TDBCheckBox::dbClicked, this, &TFrmBloco03::V030901Click);
    if (auto* group = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V031701"))))
        connect(group, &ui::TDBRadioGroup::dbClicked, this, &TFrmBloco03::V031701Click);
    if (auto* button = qobject_cast<QPushButton*>(control(QStringLiteral("btnTipo"))))
        connect(button, &QPushButton::clicked, this, &TFrmBloco03::btnTipoClick);
    if (ui::TDataSource* font = dataSource(QStringLiteral("Dtstbl0104")))
        connect(font, &ui::TDataSource::dataSetChanged, this, &TFrmBloco03::onBind);
}

void TFrmBloco03::onOpen(const std::string& type)
{
    formType = type;
    if (QWidget* v031 = control(QStringLiteral("V031")))
        v031->setFocus(Qt::OtherFocusReason);
}

store::Prompter& TFrmBloco03::notices() const { return context().prompter; }

paradox::Table* TFrmBloco03::table() const
{
    ui::TDataSource* font = dataSource(QStringLiteral("Dtstbl0104"));
    paradox::Table* t = font ? font->dataSet() : nullptr;
    return t && t->isOpen() ? t : nullptr;
}

void TFrmBloco03::onBind()
{
    // Only the first binding is the form's creation; later openings of the
    // same window rebind without adapting again.
    if (created_ || !table())
        return;
    created_ = true;
    FormCreate();
    // The opener hands the form type over once the tables are bound: the
    // type's part runs again when the opening is over.
    QPointer<TFrmBloco03> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->adaptToType();
        },
        Qt::QueuedConnection);
}

void TFrmBloco03::FormCreate()
{
    if (paradox::Table* t = table()) {
        if (QWidget* linked = control(QStringLiteral("V031702"))) {
            const std::string computer = t->asString("V031701");
            if (computer == "2")
                linked->setEnabled(false);
            else if (computer == "1")
                linked->setEnabled(true);
        }
    }
    adaptToType();
}

void TFrmBloco03::adaptToType()
{
    auto* category = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V035")));
    if (formType == "D" && category) {
        // Without "01 - Geral"; done once, whatever the number of runs.
        QStringList captions, values;
        for (const catalogue::BoundControl& b : catalogue::boundControls(catalogueForm())) {
            if (!b.item ||
                QString::fromStdString(b.binding->field).compare(QLatin1String("V035"), Qt::CaseInsensitive) != 0)
                continue;
            for (std::size_t i = 1; i < b.item->choices.size(); ++i) {
                captions << QString::fromStdString(b.item->choices[i].caption);
                values << QString::fromStdString(b.item->choices[i].value);
            }
        }
        if (!captions.isEmpty() && category->count() == captions.size() + 1)
            category->setItems(captions, values);
    }
    if (formType == "S") {
        if (category)
            category->setEnabled(false);
        if (QWidget* attendance = control(QStringLiteral("V033")))
            attendance->setEnabled(false);
    }
}

void TFrmBloco03::V030901Click()
{
    auto* box = qobject_cast<ui::TDBCheckBox*>(control(QStringLiteral("V030901")));
    auto* manager = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V0310")));
    if (!box || !manager)
        return;
    if (box->checkState() == Qt::Checked) {
        manager->setEnabled(true);
        return;
    }
    paradox::Table* t = table();
    if (t && !t->isEmpty() && !clearingManager_ && !alreadyStored(*t, {{"V0310", ""}, {"V030901", "F"}})) {
        const QScopedValueRollback<bool> clearing(clearingManager_, true);
        paradox::Status st = ui::writeFields(*t, {{"V0310", std::nullopt}, {"V030901", ui::TDBCheckBox::kUnticked}});
        if (st)
            st = t->edit();
        if (!st && st.code() != paradox::Status::Code::Refused)
            notices().error(std::nullopt, st.message());
        manager->reload();
        // A blank field shows greyed; it now holds "F".
        if (box->checkState() == Qt::PartiallyChecked && !box->hasPendingEdit())
            box->reload();
    }
    manager->setEnabled(false);
}

void TFrmBloco03::V031701Click()
{
    auto* computer = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V031701")));
    auto* linked = qobject_cast<ui::TDBRadioGroup*>(control(QStringLiteral("V031702")));
    if (!computer || !linked)
        return;
    if (computer->itemIndex() != 1) {
        linked->setEnabled(true);
        return;
    }
    if (paradox::Table* t = table(); t && !t->isEmpty() && !alreadyStored(*t, {{"V031702", ""}})) {
        paradox::Status st = ui::writeFields(*t, {{"V031702", std::nullopt}});
        if (st)
            st = t->edit();
        if (!st && st.code() != paradox::Status::Code::Refused)
            notices().error(std::nullopt, st.message());
        linked->reload();
    }
    linked->setEnabled(false);
}

void TFrmBloco03::btnTipoClick()
{
    // A code typed into a box and not yet written goes in first, so that
    // the picker neither counts it as empty nor writes over it.
    if (ui::TDataSource* font = dataSource(QStringLiteral("Dtstbl0104")))
        if (!font->flushPendingEdits())
            return;
    int blanks = 0;
    for (const char* field : kSpecialties)
        if (auto* box = qobject_cast<QLineEdit*>(control(QString::fromLatin1(field))))
            if (box->text().trimmed().isEmpty())
                ++blanks;
    if (blanks == 0) {
        notices().error(std::string(kTitle), "Todos os Tipos de Especialidades estão preenchidos.");
        return;
    }
    EscolheEspecialidades(blanks);
}

void TFrmBloco03::EscolheEspecialidades(int limit)
{
    entry::TfrmTiposEspecialidades picker(notices(), this);
    picker.fill(entry::specialtyCodes(formType));
    picker.limit = limit;
    if (picker.exec() != QDialog::Accepted)
        return;

    std::string result = picker.result.toStdString();
    paradox::Table* t = table();
    if (!t || t->isEmpty())
        return;
    bool hasTyped = false;
    while (!result.empty()) {
        const std::size_t comma = result.find(',');
        const std::string code = result.size() < 4 ? result : result.substr(0, comma);
        paradox::Status st = editing(*t);
        for (const char* field : kSpecialties) {
            if (!st || !t->isNull(field))
                continue;
            st = t->setString(field, code);
            if (st)
                hasTyped = true;
            break; // the first empty box takes it; none left: the code is dropped
        }
        if (!st) {
            // The field checks have spoken for themselves.
            if (st.code() != paradox::Status::Code::Refused)
                notices().error(std::nullopt, st.message());
            break;
        }
        result = result.size() < 4 || comma == std::string::npos ? std::string() : result.substr(comma + 1);
    }
    if (!hasTyped)
        return;
    for (const char* field : kSpecialties)
        if (auto* box = dynamic_cast<ui::TDBControl*>(control(QString::fromLatin1(field))))
            box->reload();
}

} // namespace orv::entry
