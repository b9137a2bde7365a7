// Reading the console's selectors: by the index of the selected item, never by
// the text in the edit field. A selector that the user typed into may have no
// selected item: the text then matches no item exactly.
#pragma once

#include "console/InputError.h"
#include "resources/SelectorTables.h"

#include <QString>

#include <optional>

class QComboBox;

namespace console {

std::optional<int> selectedIndex(const QComboBox &selector);

// The selected index, or an InputError whose message names the selector.
int requireSelection(const QComboBox &selector, const QString &selectorName);

// The value behind the selected item of the selector its table describes, or
// an InputError whose message names the selector.
int requireValue(const QComboBox &selector, const resources::SelectorTable &table);

// The item's text that the table gives that value (the value itself where
// it gives none).
QString textOfValue(const resources::SelectorTable &table, int value);

// Selects the item whose value that is; false, leaving the selector as it
// was, when its table offers none.
bool chooseValue(QComboBox &selector, const resources::SelectorTable &table, int value);

} // namespace console
