# ka_add_library(<name> DIRS <subdir>... [EXCLUDE <file>...] LIBS <lib>...
#                [PRIVATE_LIBS <lib>...] [PCH CORE|WIDGETS])
# One static library per top-level folder: every .cpp, .h and .qrc of the
# listed sub-folders (or of the folder itself with DIRS .) belongs to it,
# except the files listed after EXCLUDE (paths relative to the folder).
# LIBS are what its headers expose to its users; PRIVATE_LIBS only its own
# sources use (they are still linked into every program that uses it). PCH
# names the set of precompiled Qt headers its objects use (ka_precompile_qt).
function(ka_add_library name)
    cmake_parse_arguments(ARG "" "PCH" "DIRS;EXCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        get_filename_component(base ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(GLOB found CONFIGURE_DEPENDS ${base}/*.cpp ${base}/*.h ${base}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    foreach(file IN LISTS ARG_EXCLUDE)
        get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(REMOVE_ITEM sources ${path})
    endforeach()
    if(NOT sources)
        # A folder without code yet still gives a target, so the layering stands.
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${stub} "// ${name} has no sources yet\n")
        list(APPEND sources ${stub})
    endif()
    add_library(${name} STATIC ${sources})
    # Headers are included by their path from the top folder: "mdns/message.h".
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(ARG_PCH)
        ka_precompile_qt(${name} ${ARG_PCH})
    endif()
endfunction()
