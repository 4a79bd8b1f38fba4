// The instructions window, shown for the heading nodes of the block tree:
// how to fill in, save and print the questionnaire, and two hints. The same
// frame as the block forms, without a header panel.
#pragma once

#include <QWidget>

class QCloseEvent;
class QFrame;
class QScrollArea;

namespace orv::entry {

class TFrmAdvertencias : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAdvertencias(QWidget* parent = nullptr);
    ~TFrmAdvertencias() override;

    QScrollArea* scrollBox1() const { return scrollBox1_; }
    QFrame* panForm() const { return panForm_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QScrollArea* scrollBox1_ = nullptr;
    QFrame* panForm_ = nullptr;
};

} // namespace orv::entry
