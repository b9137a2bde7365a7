# One library per source folder, its dependencies declared and pointing one way:
#   app -> console -> textview, resources, serial, commands
# Every header is reachable through the one include root, so the compiler alone
# would accept any include; each library therefore checks, whenever one of its
# files changes, that its files include only headers of its own folder and of
# the folders it depends on, and fails the build otherwise.

set_property(GLOBAL PROPERTY KELVARO_FOLDER_TARGETS "")

# kelvaro_folder(<target> <STATIC|INTERFACE> [DEPENDS <our targets>...] [QT <Qt targets>...] FILES <files>...)
function(kelvaro_folder target kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEPENDS;QT;FILES")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(kind STREQUAL "INTERFACE")
        add_library(${target} INTERFACE ${arg_FILES})
        set(scope INTERFACE)
    else()
        add_library(${target} ${kind} ${arg_FILES})
        set(scope PUBLIC)
    endif()
    target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} ${scope} ${arg_DEPENDS} ${arg_QT} kelvaro_settings)
    set_target_properties(${target} PROPERTIES KELVARO_FOLDER ${folder} KELVARO_DEPENDS "${arg_DEPENDS}")
    list(TRANSFORM arg_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_target_properties(${target} PROPERTIES KELVARO_FILES "${arg_FILES}")
    set_property(GLOBAL APPEND PROPERTY KELVARO_FOLDER_TARGETS ${target})
endfunction()

# The folders a target may include from: its own and, through its dependencies,
# every folder below it.
function(kelvaro_reachable_folders target out)
    get_target_property(folder ${target} KELVARO_FOLDER)
    set(folders ${folder})
    get_target_property(depends ${target} KELVARO_DEPENDS)
    foreach(dependency IN LISTS depends)
        kelvaro_reachable_folders(${dependency} below)
        list(APPEND folders ${below})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Called once every folder is defined.
function(kelvaro_check_folder_includes)
    get_property(targets GLOBAL PROPERTY KELVARO_FOLDER_TARGETS)
    set(ours "")
    foreach(target IN LISTS targets)
        get_target_property(folder ${target} KELVARO_FOLDER)
        list(APPEND ours ${folder})
    endforeach()
    foreach(target IN LISTS targets)
        kelvaro_reachable_folders(${target} allowed)
        get_target_property(files ${target} KELVARO_FILES)
        list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")
        set(stamp ${CMAKE_BINARY_DIR}/folder-includes/${target}.checked)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} "-DALLOWED=${allowed}" "-DOURS=${ours}" "-DFILES=${files}"
                    -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
                    -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
            DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
            COMMENT "Checking the includes of ${target}"
            VERBATIM)
        add_custom_target(${target}_includes DEPENDS ${stamp})
        add_dependencies(${target} ${target}_includes)
    endforeach()
endfunction()
