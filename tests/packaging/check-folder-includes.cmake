# The folder check of the build: a console file that includes an app header is
# refused with its name, one that includes a header below the console is not.
# Run: cmake -DROOT=<source folder> -DWORK=<scratch folder> -P check-folder-includes.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK}/console)
file(WRITE ${WORK}/console/Wrong.cpp "#include \"console/CTAMRIVODlg.h\"\n#include \"app/CAboutDlg.h\"\n")
file(WRITE ${WORK}/console/Right.cpp "#include \"serial/CMSComm.h\"\n#include <QDialog>\n")
set(ours "app;console;textview;resources;serial;commands;base;tools/sim")
set(allowed "console;textview;resources;serial;commands;base")
foreach(case Wrong Right)
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DALLOWED=${allowed}" "-DOURS=${ours}" -DFILES=${WORK}/console/${case}.cpp
                -DROOT=${WORK} -DSTAMP=${WORK}/${case}.checked -P ${ROOT}/cmake/CheckIncludes.cmake
        RESULT_VARIABLE result ERROR_VARIABLE output)
    if(case STREQUAL "Wrong" AND (result EQUAL 0 OR NOT output MATCHES "console/Wrong.cpp includes app/CAboutDlg.h"))
        message(FATAL_ERROR "an include of app/ from console/ was let through:\n${output}")
    endif()
    if(case STREQUAL "Right" AND NOT result EQUAL 0)
        message(FATAL_ERROR "an allowed include was refused:\n${output}")
    endif()
endforeach()
