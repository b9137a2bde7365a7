#include "console/Selectors.h"

#include <QComboBox>
#include <QCoreApplication>

namespace console {

std::optional<int> selectedIndex(const QComboBox &selector)
{
    // An editable combo box keeps its former index while the user types text
    // that matches no item; only an exact match is a selected item.
    const int index = selector.findText(selector.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return std::nullopt;
    return index;
}

int requireSelection(const QComboBox &selector, const QString &selectorName)
{
    if (const std::optional<int> index = selectedIndex(selector))
        return *index;
    throw InputError(
        QCoreApplication::translate("Selectors", "%1没有选中列表中的项：“%2”不是列表中的值。\n请从列表中选择一项。")
            .arg(selectorName, selector.currentText()));
}

int requireValue(const QComboBox &selector, const resources::SelectorTable &table)
{
    const QString name = QCoreApplication::translate("Selectors", table.name);
    if (const std::optional<int> value = table.valueAt(requireSelection(selector, name)))
        return *value;
    // Only a list filled from elsewhere than its table has such an item.
    throw InputError(
        QCoreApplication::translate("Selectors", "%1中选中的项“%2”没有对应的值。").arg(name, selector.currentText()));
}

QString textOfValue(const resources::SelectorTable &table, int value)
{
    for (const resources::SelectorRow &row : table.rows) {
        if (row.value == value)
            return QString::fromUtf8(row.text);
    }
    return QString::number(value);
}

bool chooseValue(QComboBox &selector, const resources::SelectorTable &table, int value)
{
    for (int row = 0; row < static_cast<int>(table.rows.size()); ++row) {
        if (table.valueAt(row) == value) {
            selector.setCurrentIndex(row);
            return true;
        }
    }
    return false;
}

} // namespace console
