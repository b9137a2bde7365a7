// The console's eight selectors, each as one table: the items in their fixed
// order with the value each stands for, the item selected when the window
// opens, and how a message names the selector. The window's item lists, the
// values the handlers read, the command texts' numbers and the simulator's
// accepted values all come from here. Plain data (the names marked for
// translation), no Qt types: the simulator uses it.
#pragma once

#include "resources/resource.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace resources {

struct SelectorRow {
    const char *text; // UTF-8, as the list shows it
    int value;
};

struct SelectorTable {
    int id;
    const char *name; // UTF-8: the group and the label the user sees beside it
    std::span<const SelectorRow> rows;
    int initialRow;

    // The value behind a row; nothing for an index outside the table.
    constexpr std::optional<int> valueAt(int row) const
    {
        if (row < 0 || static_cast<size_t>(row) >= rows.size())
            return std::nullopt;
        return rows[static_cast<size_t>(row)].value;
    }
    constexpr int initialValue() const { return rows[static_cast<size_t>(initialRow)].value; }
    constexpr bool offers(int value) const
    {
        return std::any_of(rows.begin(), rows.end(), [value](const SelectorRow &row) { return row.value == value; });
    }
};

namespace rows {

// The line's and the module's baud rates are the same list.
inline constexpr SelectorRow kBaudRates[] = {
    {"9600", 9600}, {"19200", 19200}, {"38400", 38400}, {"57600", 57600}, {"115200", 115200},
};
inline constexpr SelectorRow kPorts[] = {
    {"COM1", 1},   {"COM2", 2},   {"COM3", 3},   {"COM4", 4},   {"COM5", 5},   {"COM6", 6},
    {"COM7", 7},   {"COM8", 8},   {"COM9", 9},   {"COM10", 10}, {"COM11", 11}, {"COM12", 12},
    {"COM13", 13}, {"COM14", 14}, {"COM15", 15}, {"COM16", 16},
};
inline constexpr SelectorRow kDataBits[] = {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
inline constexpr SelectorRow kStopBits[] = {{"1", 1}, {"2", 2}};
inline constexpr SelectorRow kUartChannels[] = {{"0", 0}, {"1", 1}};
inline constexpr SelectorRow kFlowControls[] = {{"0", 0}, {"1", 1}};
inline constexpr SelectorRow kChannels[] = {
    {"11", 11}, {"12", 12}, {"13", 13}, {"14", 14}, {"15", 15}, {"16", 16},
};

} // namespace rows

inline constexpr SelectorTable kPortSelector{IDC_PORT, QT_TRANSLATE_NOOP("Selectors", "“串口控制”中的“串口号”"),
                                             rows::kPorts, 0};
inline constexpr SelectorTable kBaudSelector{IDC_BAUD, QT_TRANSLATE_NOOP("Selectors", "“串口控制”中的“波特率”"),
                                             rows::kBaudRates, 4};
inline constexpr SelectorTable kDataBitsSelector{IDC_DATABITS, QT_TRANSLATE_NOOP("Selectors", "“串口控制”中的“数据位”"),
                                                 rows::kDataBits, 3};
inline constexpr SelectorTable kStopBitsSelector{IDC_STOPBITS, QT_TRANSLATE_NOOP("Selectors", "“串口控制”中的“停止位”"),
                                                 rows::kStopBits, 0};
inline constexpr SelectorTable kUartChannelSelector{
    IDC_UARTCHANNEL, QT_TRANSLATE_NOOP("Selectors", "“配置ZigBee”中的“串口通道”"), rows::kUartChannels, 0};
inline constexpr SelectorTable kModuleBaudSelector{
    IDC_MODULEBAUD, QT_TRANSLATE_NOOP("Selectors", "“配置ZigBee”中的“波特率”"), rows::kBaudRates, 4};
inline constexpr SelectorTable kFlowControlSelector{
    IDC_FLOWCTRL, QT_TRANSLATE_NOOP("Selectors", "“配置ZigBee”中的“流控制”"), rows::kFlowControls, 0};
inline constexpr SelectorTable kChannelSelector{IDC_CHANNEL, QT_TRANSLATE_NOOP("Selectors", "“配置ZigBee”中的“信道”"),
                                                rows::kChannels, 0};

// In the order of the window's template.
inline constexpr std::array<const SelectorTable *, 8> kSelectors{
    &kPortSelector,        &kBaudSelector,       &kDataBitsSelector,    &kStopBitsSelector,
    &kUartChannelSelector, &kModuleBaudSelector, &kFlowControlSelector, &kChannelSelector,
};

constexpr bool initialRowsAreInTheirTables()
{
    return std::all_of(kSelectors.begin(), kSelectors.end(),
                       [](const SelectorTable *table) { return table->valueAt(table->initialRow).has_value(); });
}
static_assert(initialRowsAreInTheirTables(), "every selector's initial item is one of its rows");

} // namespace resources
