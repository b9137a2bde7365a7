// A drop-down combo box whose edit field accepts typing, as the window templates
// describe their selectors.
#pragma once

#include <QComboBox>

namespace resources {

class SelectorBox : public QComboBox {
    Q_OBJECT
public:
    explicit SelectorBox(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    // Just before the list opens, so that its items can be brought up to date.
    void popupAboutToShow();
};

} // namespace resources
