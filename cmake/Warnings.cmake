# Every target of ours compiles with the same strict settings: warnings (errors
# with KELVARO_WERROR, as the developer and CI presets build),
# Qt's implicit conversions between bytes and text are off, so that every
# conversion names its encoding, and Qt's deprecated API is out of reach.
add_library(kelvaro_settings INTERFACE)
target_compile_options(kelvaro_settings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
        -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8 /permissive->)
if(KELVARO_WERROR)
    target_compile_options(kelvaro_settings INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>
                                                      $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()
target_compile_definitions(kelvaro_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_FOREACH
    # Nothing that Qt 6.4 deprecates: 6.4 reads the first, later Qt the second.
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)

if(KELVARO_FUZZ)
    # Everything of ours is instrumented for coverage and checked by the
    # sanitizers; the fuzz targets link libFuzzer's main.
    target_compile_options(kelvaro_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kelvaro_settings INTERFACE -fsanitize=address,undefined)
endif()

if(KELVARO_SANITIZE)
    target_compile_options(kelvaro_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kelvaro_settings INTERFACE -fsanitize=address,undefined)
endif()
