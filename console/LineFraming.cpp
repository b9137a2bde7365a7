/*
 * Offers the parity and flow-control choices as window commands and stores the one picked. One
 * table, kChoices, serves both directions: commands() turns its rows into menu items, and run()
 * finds the row of an id and hands its value to remembered(). The object keeps no setting itself,
 * so the check marks follow what remembered() returns when commands() is called.
 */
#include "console/LineFraming.h"

#include "console/Remembered.h"
#include "resources/resource.h"
#include "serial/CMSComm.h"

namespace console {
namespace {

struct Choice {
    quint32 id;
    const char *text;
    char parity; // 0: a flow-control item
    short handshaking;
};

constexpr Choice kChoices[] = {
    {IDM_PARITY_NONE, QT_TRANSLATE_NOOP("console::LineFraming", "校验位：无(&N)"), 'n', 0},
    {IDM_PARITY_ODD, QT_TRANSLATE_NOOP("console::LineFraming", "校验位：奇校验(&J)"), 'o', 0},
    {IDM_PARITY_EVEN, QT_TRANSLATE_NOOP("console::LineFraming", "校验位：偶校验(&V)"), 'e', 0},
    {IDM_FLOW_NONE, QT_TRANSLATE_NOOP("console::LineFraming", "流控制：无(&W)"), 0, CMSComm::comNone},
    {IDM_FLOW_RTSCTS, QT_TRANSLATE_NOOP("console::LineFraming", "流控制：RTS/CTS(&H)"), 0, CMSComm::comRTS},
    {IDM_FLOW_XONXOFF, QT_TRANSLATE_NOOP("console::LineFraming", "流控制：XON/XOFF(&X)"), 0, CMSComm::comXOnXoff},
};

} // namespace

LineFraming::LineFraming(QObject *parent)
    : QObject(parent)
{
}

char LineFraming::parity() const
{
    return remembered().parity();
}

short LineFraming::handshaking() const
{
    return remembered().handshaking();
}

QList<WindowCommand> LineFraming::commands() const
{
    const char chosenParity = parity();
    const short chosenFlow = handshaking();
    QList<WindowCommand> items;
    for (const Choice &choice : kChoices) {
        // A nonzero parity character marks a parity row: with 'e' remembered, the 'e' row is
        // checked. A row with 0 there compares its handshaking value instead.
        const bool checked = choice.parity ? choice.parity == chosenParity : choice.handshaking == chosenFlow;
        items.append({choice.id, tr(choice.text), true, true, checked,
                      choice.id == IDM_PARITY_NONE || choice.id == IDM_FLOW_NONE});
    }
    return items;
}

bool LineFraming::run(quint32 id)
{
    for (const Choice &choice : kChoices) {
        if (choice.id != id)
            continue;
        if (choice.parity)
            remembered().setParity(choice.parity);
        else
            remembered().setHandshaking(choice.handshaking);
        return true;
    }
    // The id is not in the table: nothing was stored.
    return false;
}

} // namespace console
