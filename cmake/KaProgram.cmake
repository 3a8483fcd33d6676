# What the program takes from the project: its version, and where
# `cmake --install` puts it. Included after every folder is added.
if(NOT TARGET kaview)
    return()
endif()

# The version comes from project() through application/kaviewstartup.cpp
# (application/CMakeLists.txt), shared by the program and its tests.

include(GNUInstallDirs)
# The program looks for its catalogues in "translations" beside its own file,
# so both go to one folder of their own, as programs that carry their data
# beside them do, and bin/ gets a link to it.
set(KA_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/kaview CACHE STRING
    "Folder below the install prefix for the program and its catalogues")
set(KA_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kaview CACHE STRING
    "Folder below the install prefix for the program's images")

install(TARGETS kaview RUNTIME DESTINATION ${KA_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations/
    DESTINATION ${KA_INSTALL_PROGRAM_DIR}/translations
    FILES_MATCHING PATTERN "*.qm")
file(RELATIVE_PATH ka_program_link_target
    /${CMAKE_INSTALL_BINDIR} /${KA_INSTALL_PROGRAM_DIR}/kaview)
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kaview\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link} -> ${ka_program_link_target}\")
    file(CREATE_LINK \"${ka_program_link_target}\" \"\${link}\" SYMBOLIC)
")

# The images behind the compiled-in resources, by their resource folder
# (":/icons/", ":/hlicons/", ":/translationswitch/lang/"). The folders are
# read when installing, so images added later need no change here.
foreach(images IN ITEMS
        "application/icons|icons"
        "framework/hlicons|hlicons"
        "controls/translationswitch/lang|translationswitch/lang")
    string(REPLACE "|" ";" images "${images}")
    list(GET images 0 source)
    list(GET images 1 resource)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/${source}/
        DESTINATION ${KA_INSTALL_DATA_DIR}/${resource}
        OPTIONAL
        FILES_MATCHING PATTERN "*.png" PATTERN "*.svg" PATTERN "*.ico")
endforeach()
