// Block 04, "IDENTIFICAÇÃO DA ENTIDADE MANTENEDORA": copies the
// establishment's identification on request, and opens on its owner group.
#pragma once

#include "entry/forms/block_form.h"

namespace orv::entry {

class TFrmBloco04 : public TFrmBloco {
    Q_OBJECT
public:
    explicit TFrmBloco04(ui::Context& context, QWidget* parent = nullptr);

    // Focuses the group box GroupBox1, the owner's identification.
    void onOpen(const std::string& formType) override;

public slots:
    // "Copia dados dos Blocos 02 e 03": blocks 02 and 03 into block 04,
    // through the bound tables; the boxes show the copy at once and it is
    // posted when the clerk leaves the block.
    void SpeedButton1Click();
};

} // namespace orv::entry
