/* The string table, as plain macros in UTF-8: the program's string lookup and
   the Windows resource script read the same texts. */
#pragma once

#define KELVARO_IDS_ABOUTBOX "关于 TAMRIVO(&A)..."
