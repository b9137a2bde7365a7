# What the Windows programs run in, sourced by tools/windows: a Wine prefix of
# the project's own (kept in the cache folder), a private X display, the Noto CJK
# font made visible to Windows-drawn menus, and the simulator on a
# pseudo-terminal that Wine maps as COM1.
#   wine_session_start QT_PREFIX DIST_FOLDER
# KELVARO_WINE_SCREEN sets the display's size (default 1280x900).
# Sets WINEPREFIX, DISPLAY, KELVARO_WINE_COM1 (the simulator's device) and the
# WINE* variables the programs need; everything it started ends with the shell.

wine_session_stop() {
  [[ -n ${wine_simulator:-} ]] && kill "$wine_simulator" 2>/dev/null && wait "$wine_simulator" 2>/dev/null
  wineserver -k 2>/dev/null || true
  [[ -n ${wine_xvfb:-} ]] && kill "$wine_xvfb" 2>/dev/null
  [[ -n ${wine_runtime:-} ]] && rm -rf "$wine_runtime"
  [[ -n ${wine_fontconfig:-} ]] && rm -f "$wine_fontconfig"
  return 0
}

wine_font_links() {
  # Windows-drawn menus (the system menu) look for CJK glyphs through FontLink.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
  mkdir -p "$fonts"
  for font in /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc; do
    [[ -f $font ]] && ln -sf "$font" "$fonts/"
  done
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' face
  for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
    "$wine_exe" reg add "$key" /v "$face" /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f >/dev/null 2>&1
  done
}

wine_exe=/usr/lib/wine/wine64

wine_session_start() {
  local qt=$1 dist=$2
  trap wine_session_stop EXIT
  local cache=${KELVARO_CACHE_DIR:-$HOME/.cache/kelvaro}
  # A Chinese locale makes Wine's ANSI code page 936, as on a Chinese Windows;
  # made here when the system has none.
  if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf-\?8$'; then
    [[ -d $cache/locale/zh_CN.UTF-8 ]] || localedef -i zh_CN -f UTF-8 "$cache/locale/zh_CN.UTF-8" 2>/dev/null \
      || { mkdir -p "$cache/locale" && localedef -i zh_CN -f UTF-8 "$cache/locale/zh_CN.UTF-8"; }
    export LOCPATH=$cache/locale
  fi
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8 LC_ALL=
  export WINEPREFIX=$cache/wine-prefix
  # Wine's GDI faults when a program loads the colour emoji font (bitmaps in
  # CBDT tables, which Windows' GDI never meets): Wine is shown the fonts
  # folders without the one that holds it.
  wine_fontconfig=$(mktemp --suffix=.conf)
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
    find /usr/share/fonts -mindepth 2 -maxdepth 2 -type d ! -path '*/truetype/noto' -printf '<dir>%p</dir>\n'
    echo '<cachedir>'"${XDG_CACHE_HOME:-$HOME/.cache}"'/fontconfig</cachedir></fontconfig>'
  } >"$wine_fontconfig"
  export FONTCONFIG_FILE=$wine_fontconfig
  local display
  display=$(tools/free-display) || return 1
  export DISPLAY=:$display
  Xvfb "$DISPLAY" -screen 0 "${KELVARO_WINE_SCREEN:-1280x900}x24" -nolisten tcp >/dev/null 2>&1 &
  wine_xvfb=$!
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  kill -0 "$wine_xvfb" 2>/dev/null || { echo "Xvfb did not start on $DISPLAY" >&2; return 1; }
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "Making the Wine prefix $WINEPREFIX"
    "$wine_exe" wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  wine_font_links

  # The simulator publishes COM1 in a runtime folder of this session's own;
  # Wine takes the pseudo-terminal behind it as COM1 from its registry (its
  # dosdevices links are reset at every start).
  wine_runtime=$(mktemp -d)
  chmod 700 "$wine_runtime"
  XDG_RUNTIME_DIR=$wine_runtime build/default/kelvaro-sim --port 1 --log "$wine_runtime/sim.log" >/dev/null 2>&1 &
  wine_simulator=$!
  for _ in $(seq 100); do [[ -L $wine_runtime/kelvaro/ports/COM1 ]] && break; sleep 0.05; done
  export KELVARO_WINE_COM1
  KELVARO_WINE_COM1=$(readlink "$wine_runtime/kelvaro/ports/COM1")
  export KELVARO_WINE_SIM_LOG=$wine_runtime/sim.log
  "$wine_exe" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$KELVARO_WINE_COM1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true # the port mapping is read when Wine starts

  # The tests find Qt's DLLs and plugins in the Qt build and the compiler's
  # runtime beside the compiler (the deployed folder brings its own copies);
  # variables beginning with QT_ do not reach them, WINEQT_ ones do.
  local runtime
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  export WINEPATH
  WINEPATH="$(winepath -w "$qt/bin" 2>/dev/null);$(winepath -w "$runtime" 2>/dev/null);$(winepath -w /usr/x86_64-w64-mingw32/lib 2>/dev/null)"
  if [[ -n ${KELVARO_SDL2_WINDOWS:-} ]]; then
    WINEPATH="$WINEPATH;$(winepath -w "$KELVARO_SDL2_WINDOWS/bin" 2>/dev/null)"
  fi
  export WINEQT_PLUGIN_PATH
  WINEQT_PLUGIN_PATH=$(winepath -w "$qt/plugins" 2>/dev/null)
  export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\opentype\noto'
  export KELVARO_WINE_DIST=$dist
}
