#include "textview/ClipboardText.h"

namespace textview {

bool systemClipboardText(QString *)
{
    return false; // Qt's clipboard keeps the owner's text here
}

} // namespace textview
