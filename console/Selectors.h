// Reading the console's selectors: by the index of the selected item, never by
// the text in the edit field. A selector that the user typed into may have no
// selected item: the text then matches no item exactly.
#pragma once

#include <QString>

#include <exception>
#include <optional>

class QComboBox;

namespace console {

// Refusal of a command whose selector has no selected item.
class SelectionError : public std::exception {
public:
    explicit SelectionError(QString message)
        : m_message(std::move(message))
    {
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "no item selected"; }

private:
    QString m_message;
};

std::optional<int> selectedIndex(const QComboBox &selector);

// The selected index, or a SelectionError whose message names the selector.
int requireSelection(const QComboBox &selector, const QString &selectorName);

} // namespace console
