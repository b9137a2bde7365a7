#include "resources/SelectorBox.h"

#include <QLineEdit>

#include <limits>

namespace resources {

SelectorBox::SelectorBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typed text is never added to the list nor completed to an item: what the
    // user types stays exactly as typed, and the list keeps its fixed order.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // The edit field paints its own background (the base colour the combo box
    // draws under it anyway), so that each blink of its caret repaints the
    // field alone, not the combo box, its group's frame and the window under it.
    lineEdit()->setAutoFillBackground(true);
}

void SelectorBox::showPopup()
{
    emit popupAboutToShow();
    QComboBox::showPopup();
}

} // namespace resources
