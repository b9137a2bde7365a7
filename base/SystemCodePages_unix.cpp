#include "base/SystemCodePages.h"

#include <langinfo.h>

namespace base::system {

QByteArray localeCodesetName()
{
    QByteArray name = nl_langinfo(CODESET);
    // The C locale's ASCII says nothing about bytes above 0x7F; like Qt itself,
    // take UTF-8 there, which also shows the window's own texts.
    if (name.isEmpty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "646")
        name = "UTF-8";
    return name;
}

CodePage codePageFor(const QByteArray &)
{
    return {};
}

// Never called: no code page is the system's here.
QByteArray encode(unsigned, QStringView, bool *failed)
{
    *failed = true;
    return {};
}

void decodeAppend(unsigned, QByteArrayView, QString &)
{
}

} // namespace base::system
