#include "resources/AboutTemplate.h"

#include "resources/resource.h"
#include "resources/version.h"

namespace resources {
namespace {

using K = ControlKind;

constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, K::Icon, nullptr, 13, 11, 21, 21},
    {IDC_STATIC, K::Label, KELVARO_ABOUT_VERSION, 40, 12, 119, 8},
    {IDC_STATIC, K::Label, KELVARO_ABOUT_NOTICE, 40, 24, 119, 8},
    {IDOK, K::PushButton, "确定", 178, 7, 50, 14, true, true},
};

constexpr DialogTemplate kAbout{IDD_ABOUTBOX, "关于 Kelvaro", 235, 55, kControls};

} // namespace

const DialogTemplate &aboutTemplate()
{
    return kAbout;
}

} // namespace resources
