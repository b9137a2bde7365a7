// Template 102, the console window.
#include "resources/ConsoleTemplate.h"

#include "resources/resource.h"

#include <QtGlobal>

#include <array>

namespace resources {
namespace {

using K = ControlKind;

// The caption spreads its three parts across the caption bar with runs of spaces.
constexpr char kCaption[] = QT_TRANSLATE_NOOP("resources::Template",
                                              "Kelvaro                                         Kelvaro 开发组        "
                                              "                          https://kelvaro.example.org");

// In template order: this is also the stacking order and the Tab order.
constexpr std::array<ControlTemplate, 55> kControls{{
    {IDC_RECEIVE, K::MultiLineEdit, nullptr, 92, 21, 286, 64, true, false,
     QT_TRANSLATE_NOOP("resources::Template", "“接收窗口”")}, // 1
    {IDC_SENDTEXT, K::MultiLineEdit, nullptr, 93, 101, 226, 17, true, false,
     QT_TRANSLATE_NOOP("resources::Template", "“发送窗口”")}, // 2
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "接收窗口"), 95, 8, 33, 8, true, false, nullptr,
     IDC_RECEIVE}, // 3
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "发送窗口"), 93, 90, 33, 8, true, false, nullptr,
     IDC_SENDTEXT}, // 4
    {IDC_SEND, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "发送"), 320, 101, 28, 18}, // 5
    {IDC_READCFG, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "读取设置"), 321, 130, 47, 16}, // 6
    {IDC_CLEAR, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "清空"), 348, 101, 28, 18}, // 7
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "串口号"), 14, 25, 25, 8}, // 8
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "波特率"), 14, 42, 25, 8}, // 9
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "数据位"), 14, 62, 25, 8}, // 10
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "停止位"), 14, 82, 25, 8}, // 11
    {IDC_OPEN, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "打开"), 13, 100, 32, 16}, // 12
    {IDC_CLOSE, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "关闭"), 50, 100, 32, 16}, // 13
    {IDC_PORT, K::Selector, nullptr, 42, 22, 42, 175}, // 14
    {IDC_BAUD, K::Selector, nullptr, 42, 41, 42, 113}, // 15
    {IDC_DATABITS, K::Selector, nullptr, 42, 60, 42, 60}, // 16
    {IDC_STOPBITS, K::Selector, nullptr, 42, 79, 42, 58}, // 17
    {IDC_READCHN, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "读取信道"), 151, 136, 38, 16}, // 18
    {IDC_READUART, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "读取串口"), 55, 136, 38, 16}, // 19
    {IDC_READPANID, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "读取PANID"), 251, 136, 42, 16}, // 20
    {IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("resources::Template", "Kelvaro控制指令"), 7, 198, 360, 127}, // 21
    {IDC_FACTORYRESET, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "原厂设置"), 321, 153, 47, 15}, // 22
    {IDC_RESTART, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "重启模块"), 321, 175, 47, 16}, // 23
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "波特率"), 18, 159, 25, 8}, // 24
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "流控制"), 18, 179, 25, 8}, // 25
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "信道"), 112, 159, 17, 8}, // 26
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "PANID"), 209, 159, 21, 8}, // 27
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "取值  [0x0000-0x3FFE]"), 209, 178, 85, 8}, // 28
    {IDC_SETUART, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "设置串口"), 15, 136, 38, 16}, // 29
    {IDC_SETCHN, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "设置信道"), 111, 136, 38, 16}, // 30
    {IDC_SETPANID, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "设置PANID"), 208, 136, 41, 16}, // 31
    {IDC_MODULEBAUD, K::Selector, nullptr, 53, 158, 42, 175}, // 32
    {IDC_FLOWCTRL, K::Selector, nullptr, 53, 178, 42, 175}, // 33
    {IDC_CHANNEL, K::Selector, nullptr, 136, 158, 42, 175}, // 34
    {IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("resources::Template", "配置ZigBee"), 7, 125, 308, 69}, // 35
    {IDC_PANID, K::LineEdit, nullptr, 237, 158, 44, 15, true, false,
     QT_TRANSLATE_NOOP("resources::Template", "“配置ZigBee”中的“PANID”")}, // 36
    {IDC_STATIC, K::GroupBox, QT_TRANSLATE_NOOP("resources::Template", "串口控制"), 7, 8, 84, 113}, // 37
    {IDC_PORTCTRL, K::PortControl, nullptr, 179, 167, 25, 25}, // 38
    {IDC_UARTCHANNEL, K::Selector, nullptr, 56, 155, 42, 175, false}, // 39
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "串口通道"), 11, 159, 33, 8, false}, // 40
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "取值  [11-16]"), 112, 178, 53, 8}, // 41
    {IDC_FORWARD, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "前进"), 134, 222, 28, 28}, // 42
    {IDC_BACKWARD, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "后退"), 134, 282, 28, 28}, // 43
    {IDC_BRAKE, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "刹车"), 134, 252, 28, 28}, // 44
    {IDC_LEFT, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "左转"), 104, 252, 28, 28}, // 45
    {IDC_RIGHT, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "右转"), 164, 252, 28, 28}, // 46
    {IDC_DURATION, K::LineEdit, nullptr, 52, 293, 35, 15, true, false,
     QT_TRANSLATE_NOOP("resources::Template", "“Kelvaro控制指令”中的“动作持续时间设置”")}, // 47
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "(单位/ms)"), 13, 297, 37, 8}, // 48
    {IDC_SETSPEED, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "设置速度"), 12, 213, 41, 16}, // 49
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "左轮速度"), 15, 237, 33, 8}, // 50
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "右轮速度"), 15, 256, 33, 8}, // 51
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "[0-255]"), 57, 217, 29, 8}, // 52
    {IDC_RIGHTSPEED, K::LineEdit, nullptr, 52, 253, 35, 15, true, false,
     QT_TRANSLATE_NOOP("resources::Template", "“Kelvaro控制指令”中的“右轮速度”")}, // 53
    {IDC_LEFTSPEED, K::LineEdit, nullptr, 52, 235, 35, 15, true, false,
     QT_TRANSLATE_NOOP("resources::Template", "“Kelvaro控制指令”中的“左轮速度”")}, // 54
    {IDC_STATIC, K::Label, QT_TRANSLATE_NOOP("resources::Template", "动作持续时间设置"), 15, 279, 65, 8}, // 55
}};

// 385 by 333 are dialog units: buildDialog converts them with the dialog font's metrics and fixes
// the window at that size, so the user cannot stretch it to reach a control placed outside. A
// control that is moved or widened has to fit by its own numbers: the receive box ends at 92 + 286
// = 378 of 385 across, the lowest group box at 198 + 127 = 325 of 333 down. Selectors are the
// exception, as their height counts the opened list: the flow control's 178 + 175 = 353 may pass
// the bottom edge, because only the closed box is laid out in the window.
constexpr DialogTemplate kConsole{IDD_CONSOLE, kCaption, 385, 333, kControls};

} // namespace

// Gives buildDialog the description it turns into the console's widgets. The default, empty
// WidgetFactories will not do for this template: its first two rows are multi-line edit boxes,
// which buildDialog can only get from the multiLineEdit factory. The selectors come out of the
// build with empty lists, and fillSelectors adds their items afterwards, finding each box by its
// id, so an id changed in a row must change in the selector's table as well. The port control's
// row yields a null entry instead of being skipped, which keeps the index of each later row equal
// to its place in kControls.
const DialogTemplate &consoleTemplate()
{
    // The reference stays valid for the whole run, since kConsole and the rows it describes are
    // constants with static storage; being constexpr, they are also ready before any code runs,
    // whatever the order in which other globals are set up. The texts inside are still the Chinese
    // literals, only marked for translation. buildDialog looks each one up when it makes the
    // widgets, so a translator has to be installed before the build to show in the window.
    // Changing a literal here also changes the key of that lookup, and the text then appears in
    // Chinese until its translation is entered under the new wording.
    return kConsole;
}

} // namespace resources
