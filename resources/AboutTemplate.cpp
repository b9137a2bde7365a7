#include "resources/AboutTemplate.h"

#include "resources/resource.h"
#include "resources/version.h"

#include <QtGlobal>

#include <string_view>

namespace resources {
namespace {

using K = ControlKind;

// The version and the notice come from the build; lupdate reads only literals,
// so each is spelt here too, for its translation, and checked to be the same.
constexpr char kVersion[] = QT_TRANSLATE_NOOP("resources::Template", "Kelvaro V1.0 版");
constexpr char kNotice[] = QT_TRANSLATE_NOOP("resources::Template", "© 2026 Kelvaro 开发组 GPLv3+");
static_assert(std::string_view(kVersion) == KELVARO_ABOUT_VERSION, "the version label is spelt as the build has it");
static_assert(std::string_view(kNotice) == KELVARO_ABOUT_NOTICE, "the notice is spelt as the build has it");

constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, K::Icon, nullptr, 13, 11, 21, 21},
    {IDC_STATIC, K::Label, kVersion, 40, 12, 119, 8},
    {IDC_STATIC, K::Label, kNotice, 40, 24, 119, 8},
    {IDOK, K::PushButton, QT_TRANSLATE_NOOP("resources::Template", "确定"), 178, 7, 50, 14, true, true},
};

constexpr DialogTemplate kAbout{IDD_ABOUTBOX, QT_TRANSLATE_NOOP("resources::Template", "关于 Kelvaro"), 235, 55,
                                kControls};

} // namespace

const DialogTemplate &aboutTemplate()
{
    return kAbout;
}

} // namespace resources
