// How glyphs are blended into the view. Qt turns FreeType's stem darkening
// back on for CFF faces (the window's Noto CJK and most CJK faces are CFF),
// and then blends every partly covered pixel through gamma tables: a frame
// of streaming text spent most of its time there. With stem darkening off
// the glyphs blend linearly, at a fifth of the cost, with a little less ink
// (nearly the same by eye). It must be set before Qt makes its first font
// engine: it is, as the application object is made (see the .cpp files).
#pragma once

namespace textview {

// Whether glyphs blend without FreeType's stem darkening (false where the
// system draws them itself, as Windows does).
bool glyphsBlendLinearly();

} // namespace textview
