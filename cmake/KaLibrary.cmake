# ka_add_library(<name> DIRS <subdir>... LIBS <lib>... [PRIVATE_LIBS <lib>...])
# One static library per top-level folder: every .cpp, .h and .qrc of the
# listed sub-folders (or of the folder itself with DIRS .) belongs to it.
# LIBS are what its headers expose to its users; PRIVATE_LIBS only its own
# sources use (they are still linked into every program that uses it).
function(ka_add_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
        list(APPEND sources ${found})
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
endfunction()
