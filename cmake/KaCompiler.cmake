# Warnings, sanitizers and fuzzer instrumentation for every target of ours,
# and the tools that keep builds fast: compiler cache and linker.
add_compile_options(-Wall -Wextra)
if(KA_WERROR)
    add_compile_options(-Werror)
endif()
add_compile_definitions(QT_NO_FOREACH QT_DEPRECATED_WARNINGS QT_DISABLE_DEPRECATED_BEFORE=0x050F00)

# -O1 is the level the sanitizers are meant for: several times faster than
# -O0, which the fuzz targets need, and stack traces stay exact.
set(KA_SANITIZE_OPTIMIZE -O1 CACHE STRING "Optimisation of the sanitizer build")
# A sanitizer's report needs file and line of every frame, nothing more: full
# debug information costs the compilation, the cache and the links several
# times its size.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(ka_sanitize_debug_default -gline-tables-only)
else()
    set(ka_sanitize_debug_default -g1)
endif()
set(KA_SANITIZE_DEBUG ${ka_sanitize_debug_default} CACHE STRING
    "Debug information of the sanitizer build")
if(KA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer ${KA_SANITIZE_OPTIMIZE} ${KA_SANITIZE_DEBUG})
    add_link_options(-fsanitize=address,undefined)
endif()

if(KA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    # Coverage instrumentation goes only to the code each fuzz target tests
    # (ka_add_fuzzer's COVERAGE): libFuzzer scans every counter after every
    # input, and counters of code that only sets up the input are noise.
    if(CMAKE_VERSION VERSION_LESS 3.18)
        message(FATAL_ERROR "KA_FUZZ needs CMake 3.18 or newer")
    endif()
endif()

# ccache, when it is installed and no launcher was chosen. Paths below the
# source tree are hashed relative to it and the working directory is left
# out, so clones in different folders share their entries; the sloppiness is
# what precompiled headers need (they are made right before their users), and
# the inode cache hashes the large precompiled header once, not once a user.
# A launcher given as plain "ccache" gets the same settings.
option(KA_CCACHE "Use ccache as the compiler launcher when it is installed" ON)
set(ka_ccache_settings OFF)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "^([^;]*/)?ccache$")
    find_program(KA_CCACHE_PROGRAM ${CMAKE_CXX_COMPILER_LAUNCHER})
    set(ka_ccache_settings ON)
elseif(KA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(KA_CCACHE_PROGRAM ccache)
    set(ka_ccache_settings ON)
endif()
if(ka_ccache_settings AND KA_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${KA_CCACHE_PROGRAM})
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # A precompiled header without its headers' times, so that a cached one
    # stays valid in a fresh checkout.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# lld links the test programs several times faster than the default linker.
option(KA_LLD "Link with lld when it is installed" ON)
if(KA_LLD)
    find_program(KA_LLD_PROGRAM ld.lld)
    if(KA_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# moc through a cache beside ccache's (cmake/kamoccache.py): AUTOMOC runs it
# for every target of a fresh build folder, and it is not the compiler, so
# ccache never serves it. ka_use_moc_cache() at the end of the top
# CMakeLists.txt hands the cache to every target then known.
option(KA_MOC_CACHE "Run moc through a cache when ccache is used" ON)
set(ka_moc_wrapper)
if(KA_MOC_CACHE AND ka_ccache_settings AND KA_CCACHE_PROGRAM AND TARGET Qt5::moc)
    find_program(KA_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(KA_PYTHON3 python3)
    execute_process(COMMAND ${KA_CCACHE_PROGRAM} -k cache_dir
        OUTPUT_VARIABLE ka_ccache_dir OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE ka_ccache_rc ERROR_QUIET)
    get_target_property(ka_real_moc Qt5::moc IMPORTED_LOCATION)
    if(KA_PYTHON3 AND ka_ccache_rc EQUAL 0 AND ka_ccache_dir AND ka_real_moc)
        set(ka_moc_wrapper ${CMAKE_BINARY_DIR}/ka_moc/moc)
        # The cache folder follows CCACHE_DIR at build time, as ccache does.
        file(CONFIGURE OUTPUT ${ka_moc_wrapper} @ONLY CONTENT [[#!/bin/sh
exec "@KA_PYTHON3@" -I -S "@CMAKE_SOURCE_DIR@/cmake/kamoccache.py" "@CMAKE_SOURCE_DIR@" "@ka_real_moc@" "${CCACHE_DIR:-@ka_ccache_dir@}" "$@"
]])
        file(CHMOD ${ka_moc_wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endif()

function(ka_use_moc_cache)
    if(NOT ka_moc_wrapper)
        return()
    endif()
    set(dirs ${CMAKE_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${ka_moc_wrapper})
            endif()
        endforeach()
    endwhile()
endfunction()

# Precompiled Qt headers: parsing them is most of the time of compiling one
# of our files. g++ loads a precompiled header in full, and on this kind of
# machine touching the memory of a large one costs more than parsing what it
# saves, so the sets hold the headers most files use rather than whole
# modules. A set is made once, by a carrier target, and used by every target
# whose flags agree with the carrier's (-Winvalid-pch with -Werror stops a
# g++ build whose flags do not).
option(KA_PCH "Precompile the Qt headers" ON)
set(ka_pch_core_headers
    <QByteArray> <QCoreApplication> <QDebug> <QHash> <QList> <QMetaType> <QMutex> <QObject>
    <QPointer> <QSet> <QSharedPointer> <QString> <QVariant> <QVector>
    <functional> <memory> <vector>)
set(ka_pch_widget_headers
    <QAbstractTableModel> <QAction> <QDialog> <QHBoxLayout> <QIcon> <QItemSelectionModel>
    <QLabel> <QPushButton> <QVBoxLayout> <QWidget>)

# ka_pch_carrier(<name> HEADERS <header>... LIBS <lib>... [INCLUDES <lib>...]
#                [OPTIONS <option>...])
#   An object library that only makes the precompiled header of HEADERS, with
#   the definitions of LIBS, the header folders of INCLUDES and the compile
#   options OPTIONS. g++ takes a precompiled header only where every macro it
#   was made with is defined the same, so the modules' own macros (QT_GUI_LIB,
#   ...) stay out where some users do not link the module.
function(ka_pch_carrier name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS;INCLUDES;OPTIONS" ${ARGN})
    set(source ${CMAKE_BINARY_DIR}/ka_pch/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Carries a precompiled header.\n")
    endif()
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    foreach(lib IN LISTS ARG_INCLUDES)
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    # clang's header holds the folders it was made in; cmake/kaclangpch makes
    # one that is the same in every clone, from the first header as its main
    # file, and its users name it by a path ccache takes relative to the build
    # folder (CMake's own way adds the absolute path of its header list, which
    # would differ between clones).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        list(GET ARG_HEADERS 0 main)
        string(REGEX REPLACE "^<(.*)>$" "\\1" main "${main}")
        find_file(KA_PCH_MAIN_${name} ${main} PATHS ${Qt5Core_INCLUDE_DIRS} NO_DEFAULT_PATH)
        if(NOT KA_PCH_MAIN_${name})
            message(FATAL_ERROR "${name}: no ${main} among Qt's headers")
        endif()
        set_target_properties(${name} PROPERTIES
            CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/kaclangpch;${KA_PCH_MAIN_${name}}"
            KA_CLANG_PCH ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch)
    endif()
endfunction()

# ka_use_pch(<target> <carrier> [SKIP_MOC_UNIT]): the target's objects are
# compiled with the carrier's precompiled header. SKIP_MOC_UNIT leaves out
# the target's mostly empty meta-object unit, where loading the header would
# cost more than it saves.
function(ka_use_pch target carrier)
    cmake_parse_arguments(ARG "SKIP_MOC_UNIT" "" "" ${ARGN})
    if(NOT TARGET ${carrier})
        return()
    endif()
    get_target_property(clang_pch ${carrier} KA_CLANG_PCH)
    if(clang_pch)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        add_dependencies(${target} ${carrier})
        set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
            COMPILE_OPTIONS -include-pch ${clang_pch})
        set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
            OBJECT_DEPENDS ${clang_pch})
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${carrier})
    if(ARG_SKIP_MOC_UNIT)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

if(KA_PCH)
    ka_pch_carrier(ka_pch_core HEADERS ${ka_pch_core_headers}
        LIBS Qt5::Core INCLUDES Qt5::Network)
    if(KA_GUI)
        ka_pch_carrier(ka_pch_widgets HEADERS ${ka_pch_core_headers} ${ka_pch_widget_headers}
            LIBS Qt5::Core INCLUDES Qt5::Network Qt5::Gui Qt5::Widgets)
    endif()
endif()

# ka_precompile_qt(<target> CORE|WIDGETS): the target's objects are compiled
# with the precompiled Qt headers of that set.
function(ka_precompile_qt target kind)
    string(TOLOWER ${kind} kind)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        ka_use_pch(${target} ka_pch_${kind} SKIP_MOC_UNIT)
    else()
        ka_use_pch(${target} ka_pch_${kind})
    endif()
endfunction()
