#include "entry/forms/block_forms.h"

#include "entry/forms/advertencias.h"

#include <QMap>

#include <functional>

namespace orv::forms {

namespace {

const catalogue::Form& entry(const char* className)
{
    static const catalogue::Form none{};
    const catalogue::Form* f = catalogue::findForm(className);
    return f ? *f : none;
}

} // namespace

TFrmBloco02::TFrmBloco02(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco02"), contexto, parent)
{
    criado();
}

TFrmBloco05::TFrmBloco05(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco05"), contexto, parent)
{
    criado();
}

TFrmBloco06::TFrmBloco06(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco06"), contexto, parent)
{
    criado();
}

TFrmBloco07::TFrmBloco07(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco07"), contexto, parent)
{
    criado();
}

TFrmBloco08::TFrmBloco08(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco08"), contexto, parent)
{
    criado();
}

TFrmBloco09Unid::TFrmBloco09Unid(ui::Context& contexto, QWidget* parent)
    : TFrmBloco(entry("TFrmBloco09Unid"), contexto, parent)
{
    criado();
}

TFrmBloco09Inter::TFrmBloco09Inter(ui::Context& contexto, QWidget* parent)
    : TFrmBloco(entry("TFrmBloco09Inter"), contexto, parent)
{
    criado();
}

TFrmBloco10::TFrmBloco10(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco10"), contexto, parent)
{
    criado();
}

TFrmBloco11::TFrmBloco11(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco11"), contexto, parent)
{
    criado();
}

TFrmBloco12::TFrmBloco12(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco12"), contexto, parent)
{
    criado();
}

TFrmBloco13::TFrmBloco13(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco13"), contexto, parent)
{
    criado();
}

TFrmBloco14::TFrmBloco14(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco14"), contexto, parent)
{
    criado();
}

TFrmBloco15::TFrmBloco15(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco15"), contexto, parent)
{
    criado();
}

TFrmBloco16::TFrmBloco16(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco16"), contexto, parent)
{
    criado();
}

TFrmBloco17::TFrmBloco17(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco17"), contexto, parent)
{
    criado();
}

TFrmBloco18::TFrmBloco18(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco18"), contexto, parent)
{
    criado();
}

TFrmBloco19::TFrmBloco19(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco19"), contexto, parent)
{
    criado();
}

TFrmBloco20::TFrmBloco20(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco20"), contexto, parent)
{
    criado();
}

TFrmBloco21::TFrmBloco21(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco21"), contexto, parent)
{
    criado();
}

TFrmBloco22::TFrmBloco22(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco22"), contexto, parent)
{
    criado();
}

TFrmBloco23::TFrmBloco23(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco23"), contexto, parent)
{
    criado();
}

TFrmBloco24::TFrmBloco24(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBloco24"), contexto, parent)
{
    criado();
}

TFrmBlocoOBS::TFrmBlocoOBS(ui::Context& contexto, QWidget* parent) : TFrmBloco(entry("TFrmBlocoOBS"), contexto, parent)
{
    criado();
}

TFrmBloco* criaFormBloco(const QString& className, ui::Context& contexto, QWidget* parent)
{
    using Make = std::function<TFrmBloco*(ui::Context&, QWidget*)>;
    static const QMap<QString, Make> makers = [] {
        QMap<QString, Make> m;
        m.insert(QStringLiteral("TFRMBLOCO02"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco02(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO03"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco03(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO05"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco05(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO06"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco06(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO07"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco07(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO08"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco08(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO09UNID"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco09Unid(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO09INTER"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco09Inter(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO10"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco10(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO11"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco11(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO12"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco12(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO13"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco13(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO14"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco14(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO15"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco15(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO16"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco16(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO17"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco17(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO18"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco18(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO19"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco19(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO20"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco20(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO21"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco21(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO22"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco22(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO23"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco23(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO24"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco24(c, p); });
        m.insert(QStringLiteral("TFRMBLOCO04"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBloco04(c, p); });
        m.insert(QStringLiteral("TFRMBLOCOOBS"),
                 [](ui::Context& c, QWidget* p) -> TFrmBloco* { return new TFrmBlocoOBS(c, p); });
        return m;
    }();
    auto it = makers.find(className.toUpper());
    return it == makers.end() ? nullptr : it.value()(contexto, parent);
}

QWidget* criaForm(const QString& className, ui::Context& contexto, QWidget* parent)
{
    if (className.compare(QLatin1String("TFrmAdvertencias"), Qt::CaseInsensitive) == 0)
        return new TFrmAdvertencias(parent);
    return criaFormBloco(className, contexto, parent);
}

} // namespace orv::forms
