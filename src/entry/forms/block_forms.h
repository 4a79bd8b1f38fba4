// The block forms by class, the observations form and the factory that
// creates any of the program's data-entry windows by class name.
#pragma once

#include "entry/forms/block03.h"
#include "entry/forms/block_form.h"

#include <string>

namespace orv::forms {

// One class per block, so that the class name tells which form is open.
class TFrmBloco02 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco02(ui::Context& contexto, QWidget* parent = nullptr);
};
// TFrmBloco03, with its own handlers, is declared in block03.h.
class TFrmBloco05 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco05(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco06 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco06(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco07 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco07(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco08 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco08(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco09Unid : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco09Unid(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco09Inter : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco09Inter(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco10 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco10(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco11 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco11(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco12 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco12(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco13 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco13(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco14 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco14(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco15 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco15(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco16 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco16(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco17 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco17(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco18 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco18(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco19 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco19(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco20 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco20(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco21 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco21(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco22 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco22(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco23 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco23(ui::Context& contexto, QWidget* parent = nullptr);
};
class TFrmBloco24 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco24(ui::Context& contexto, QWidget* parent = nullptr);
};

// Block 04 copies the establishment's identification on request.
class TFrmBloco04 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco04(ui::Context& contexto, QWidget* parent = nullptr);

public slots:
    // "Copia dados dos Blocos 02 e 03": blocks 02 and 03 into block 04,
    // through the bound tables; the boxes show the copy at once and it is
    // posted when the clerk leaves the block.
    void SpeedButton1Click();
};

// The observations: one memo bound to OBS of T_OBS, filling the window.
class TFrmBlocoOBS : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBlocoOBS(ui::Context& contexto, QWidget* parent = nullptr);
};

// Creates a block form (or TFrmBlocoOBS) by class name, case-insensitive;
// nullptr for an unknown name. The form is unbound: bind it with
// TFrmBloco::bindTables.
TFrmBloco* criaFormBloco(const QString& className, ui::Context& contexto, QWidget* parent = nullptr);
// The same, and also "TFrmAdvertencias" (the instructions window).
QWidget* criaForm(const QString& className, ui::Context& contexto, QWidget* parent = nullptr);

} // namespace orv::forms
