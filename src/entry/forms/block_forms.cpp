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

TFrmBloco02::TFrmBloco02(QWidget* parent) : TFrmBloco(entry("TFrmBloco02"), parent) { criado(); }

TFrmBloco05::TFrmBloco05(QWidget* parent) : TFrmBloco(entry("TFrmBloco05"), parent) { criado(); }

TFrmBloco06::TFrmBloco06(QWidget* parent) : TFrmBloco(entry("TFrmBloco06"), parent) { criado(); }

TFrmBloco07::TFrmBloco07(QWidget* parent) : TFrmBloco(entry("TFrmBloco07"), parent) { criado(); }

TFrmBloco08::TFrmBloco08(QWidget* parent) : TFrmBloco(entry("TFrmBloco08"), parent) { criado(); }

TFrmBloco09Unid::TFrmBloco09Unid(QWidget* parent) : TFrmBloco(entry("TFrmBloco09Unid"), parent) { criado(); }

TFrmBloco09Inter::TFrmBloco09Inter(QWidget* parent) : TFrmBloco(entry("TFrmBloco09Inter"), parent) { criado(); }

TFrmBloco10::TFrmBloco10(QWidget* parent) : TFrmBloco(entry("TFrmBloco10"), parent) { criado(); }

TFrmBloco11::TFrmBloco11(QWidget* parent) : TFrmBloco(entry("TFrmBloco11"), parent) { criado(); }

TFrmBloco12::TFrmBloco12(QWidget* parent) : TFrmBloco(entry("TFrmBloco12"), parent) { criado(); }

TFrmBloco13::TFrmBloco13(QWidget* parent) : TFrmBloco(entry("TFrmBloco13"), parent) { criado(); }

TFrmBloco14::TFrmBloco14(QWidget* parent) : TFrmBloco(entry("TFrmBloco14"), parent) { criado(); }

TFrmBloco15::TFrmBloco15(QWidget* parent) : TFrmBloco(entry("TFrmBloco15"), parent) { criado(); }

TFrmBloco16::TFrmBloco16(QWidget* parent) : TFrmBloco(entry("TFrmBloco16"), parent) { criado(); }

TFrmBloco17::TFrmBloco17(QWidget* parent) : TFrmBloco(entry("TFrmBloco17"), parent) { criado(); }

TFrmBloco18::TFrmBloco18(QWidget* parent) : TFrmBloco(entry("TFrmBloco18"), parent) { criado(); }

TFrmBloco19::TFrmBloco19(QWidget* parent) : TFrmBloco(entry("TFrmBloco19"), parent) { criado(); }

TFrmBloco20::TFrmBloco20(QWidget* parent) : TFrmBloco(entry("TFrmBloco20"), parent) { criado(); }

TFrmBloco21::TFrmBloco21(QWidget* parent) : TFrmBloco(entry("TFrmBloco21"), parent) { criado(); }

TFrmBloco22::TFrmBloco22(QWidget* parent) : TFrmBloco(entry("TFrmBloco22"), parent) { criado(); }

TFrmBloco23::TFrmBloco23(QWidget* parent) : TFrmBloco(entry("TFrmBloco23"), parent) { criado(); }

TFrmBloco24::TFrmBloco24(QWidget* parent) : TFrmBloco(entry("TFrmBloco24"), parent) { criado(); }

TFrmBlocoOBS::TFrmBlocoOBS(QWidget* parent) : TFrmBloco(entry("TFrmBlocoOBS"), parent) { criado(); }

TFrmBloco* criaFormBloco(const QString& className, QWidget* parent)
{
    using Make = std::function<TFrmBloco*(QWidget*)>;
    static const QMap<QString, Make> makers = [] {
        QMap<QString, Make> m;
        m.insert(QStringLiteral("TFRMBLOCO02"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco02(p); });
        m.insert(QStringLiteral("TFRMBLOCO03"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco03(p); });
        m.insert(QStringLiteral("TFRMBLOCO05"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco05(p); });
        m.insert(QStringLiteral("TFRMBLOCO06"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco06(p); });
        m.insert(QStringLiteral("TFRMBLOCO07"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco07(p); });
        m.insert(QStringLiteral("TFRMBLOCO08"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco08(p); });
        m.insert(QStringLiteral("TFRMBLOCO09UNID"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco09Unid(p); });
        m.insert(QStringLiteral("TFRMBLOCO09INTER"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco09Inter(p); });
        m.insert(QStringLiteral("TFRMBLOCO10"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco10(p); });
        m.insert(QStringLiteral("TFRMBLOCO11"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco11(p); });
        m.insert(QStringLiteral("TFRMBLOCO12"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco12(p); });
        m.insert(QStringLiteral("TFRMBLOCO13"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco13(p); });
        m.insert(QStringLiteral("TFRMBLOCO14"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco14(p); });
        m.insert(QStringLiteral("TFRMBLOCO15"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco15(p); });
        m.insert(QStringLiteral("TFRMBLOCO16"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco16(p); });
        m.insert(QStringLiteral("TFRMBLOCO17"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco17(p); });
        m.insert(QStringLiteral("TFRMBLOCO18"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco18(p); });
        m.insert(QStringLiteral("TFRMBLOCO19"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco19(p); });
        m.insert(QStringLiteral("TFRMBLOCO20"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco20(p); });
        m.insert(QStringLiteral("TFRMBLOCO21"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco21(p); });
        m.insert(QStringLiteral("TFRMBLOCO22"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco22(p); });
        m.insert(QStringLiteral("TFRMBLOCO23"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco23(p); });
        m.insert(QStringLiteral("TFRMBLOCO24"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco24(p); });
        m.insert(QStringLiteral("TFRMBLOCO04"), [](QWidget* p) -> TFrmBloco* { return new TFrmBloco04(p); });
        m.insert(QStringLiteral("TFRMBLOCOOBS"), [](QWidget* p) -> TFrmBloco* { return new TFrmBlocoOBS(p); });
        return m;
    }();
    auto it = makers.find(className.toUpper());
    return it == makers.end() ? nullptr : it.value()(parent);
}

QWidget* criaForm(const QString& className, QWidget* parent)
{
    if (className.compare(QLatin1String("TFrmAdvertencias"), Qt::CaseInsensitive) == 0)
        return new TFrmAdvertencias(parent);
    return criaFormBloco(className, parent);
}

} // namespace orv::forms
