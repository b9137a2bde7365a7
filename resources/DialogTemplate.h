// A window template: the window's caption and size and its controls, in dialog
// units, as data. The builder turns a template into widgets.
#pragma once

#include <span>

namespace resources {

enum class ControlKind {
    GroupBox,
    Label,
    PushButton,
    MultiLineEdit,
    LineEdit,
    Selector,
    PortControl, // the serial port control: a member object, nothing on screen
    Icon,
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char *text; // UTF-8
    int x;
    int y;
    int width;
    int height; // for a selector: including its opened list
    bool visible = true;
    bool defaultButton = false;
    const char *name = nullptr; // an edit box: how messages name it (UTF-8)
    int buddyOf = 0; // a label: the box whose name it gives screen readers
};

struct DialogTemplate {
    int id;
    const char *caption; // UTF-8
    int width; // client area, dialog units
    int height;
    std::span<const ControlTemplate> controls;
};

} // namespace resources
