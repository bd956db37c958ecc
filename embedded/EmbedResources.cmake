# Embedding resource files into a static library.
#
# Each file goes into an assembler source as an `.incbin` directive, so tens
# of megabytes embed in about a second (no bytes ever become C++ text). The
# same source holds the name table, sorted by name, that
# quelm::findResource searches (ResourceLookup.h / ResourceLookup.cpp).
#
# Name rule: a resource's name is its file name with the last '.' replaced by
# '_' (cab_big.cbt -> cab_big_cbt, knob_huge2x.png -> knob_huge2x_png); a
# name without a '.' stays as it is. Names may use letters, digits, '_', '-'
# and '.', and must be unique within one library.
#
# The assembler's dependency output does not list .incbin inputs, so every
# embedded file is added to the object's OBJECT_DEPENDS: a file changed on
# disk is re-embedded by the next incremental build.
#
# Every symbol is hidden: nothing leaves the binary that links the library.
# A binary links exactly one resource library (each defines findResource).

set(QUELM_RESOURCE_LOOKUP_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "Folder of the resource lookup sources")

# Resource name of a file path, following the rule above.
function(quelm_resource_name out_var file)
    get_filename_component(file_name "${file}" NAME)
    string(FIND "${file_name}" "." dot REVERSE)
    if(dot GREATER -1)
        string(SUBSTRING "${file_name}" 0 ${dot} stem)
        math(EXPR after "${dot} + 1")
        string(SUBSTRING "${file_name}" ${after} -1 suffix)
        set(file_name "${stem}_${suffix}")
    endif()
    if(NOT file_name MATCHES "^[A-Za-z0-9_.-]+$")
        message(FATAL_ERROR "Resource name '${file_name}' (from ${file}) may only use letters, digits, '_', '-' and '.'")
    endif()
    set(${out_var} "${file_name}" PARENT_SCOPE)
endfunction()

# Writes the assembler source for `files` and adds it to `target`.
# `target_dir` is the source directory that defined the target (source file
# properties are looked up there).
function(_quelm_generate_resource_sources target target_dir files depends)
    set(names "")
    set(paths "")
    foreach(file IN LISTS files)
        if(file MATCHES "[\"\\\\]")
            message(FATAL_ERROR "Resource path ${file} must not contain quotes or backslashes")
        endif()
        quelm_resource_name(name "${file}")
        if(name IN_LIST names)
            list(FIND names "${name}" first)
            list(GET paths ${first} first_path)
            message(FATAL_ERROR "Resource name '${name}' is used twice: ${first_path} and ${file}")
        endif()
        list(APPEND names "${name}")
        list(APPEND paths "${file}")
    endforeach()

    # Sorted by byte value, the order strcmp gives the binary search.
    set(sorted_names ${names})
    list(SORT sorted_names COMPARE STRING CASE SENSITIVE)

    set(data "")
    set(strings "")
    set(table "")
    set(index 0)
    foreach(name IN LISTS sorted_names)
        list(FIND names "${name}" original)
        list(GET paths ${original} path)
        string(APPEND data
            "    .balign 16\n"
            ".Lquelm_resource_data_${index}:\n"
            "    .incbin \"${path}\"\n"
            ".Lquelm_resource_end_${index}:\n")
        string(APPEND strings
            ".Lquelm_resource_name_${index}:\n"
            "    .asciz \"${name}\"\n")
        string(APPEND table
            "    .quad .Lquelm_resource_name_${index}, .Lquelm_resource_data_${index}, "
            ".Lquelm_resource_end_${index} - .Lquelm_resource_data_${index}\n")
        math(EXPR index "${index} + 1")
    endforeach()
    list(LENGTH sorted_names count)

    set(source "${CMAKE_BINARY_DIR}/embedded/${target}/${target}_data.s")
    set(text "# Generated from the resource list of ${target}; do not edit.

    .section .rodata.quelm_resource_data,\"a\",@progbits
${data}
    .section .rodata.quelm_resource_names,\"a\",@progbits
${strings}
    .section .data.rel.ro.quelm_resource_table,\"aw\",@progbits
    .balign 8
    .globl quelm_resource_table
    .hidden quelm_resource_table
    .type quelm_resource_table, @object
quelm_resource_table:
${table}    .size quelm_resource_table, . - quelm_resource_table

    .section .rodata.quelm_resource_count,\"a\",@progbits
    .balign 8
    .globl quelm_resource_count
    .hidden quelm_resource_count
    .type quelm_resource_count, @object
quelm_resource_count:
    .quad ${count}
    .size quelm_resource_count, 8

    .section .note.GNU-stack,\"\",@progbits
")
    # Rewritten only when the text changes, so a new configure run alone
    # does not re-embed anything.
    set(old_text "")
    if(EXISTS "${source}")
        file(READ "${source}" old_text)
    endif()
    if(NOT old_text STREQUAL text)
        file(WRITE "${source}" "${text}")
    endif()

    target_sources(${target} PRIVATE "${source}")
    set_source_files_properties("${source}" DIRECTORY "${target_dir}" PROPERTIES
        OBJECT_DEPENDS "${paths}")
    if(depends)
        add_dependencies(${target} ${depends})
    endif()
endfunction()

# Shared part of every resource library: the lookup code, which searches the
# table of the library it is compiled into, and the lookup's header
# ("embedded/ResourceLookup.h", through quelm_resource_lookup).
function(_quelm_add_resource_library target)
    add_library(${target} STATIC "${QUELM_RESOURCE_LOOKUP_DIR}/ResourceLookup.cpp")
    target_link_libraries(${target} PUBLIC quelm_resource_lookup)
    quelm_set_compile_options(${target})
endfunction()

function(_quelm_absolute_paths out_var)
    set(result "")
    foreach(file IN LISTS ARGN)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND result "${file}")
    endforeach()
    set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

# quelm_embed_resources(TARGET <name> FILES <file>... [DEPENDS <target>...])
#
# A complete resource library in one call, for a list known right now (the
# tests use it). Relative paths are taken from the current source directory;
# files produced at build time are given by their absolute output paths,
# with the custom targets that produce them in DEPENDS.
function(quelm_embed_resources)
    cmake_parse_arguments(ARG "" "TARGET" "FILES;DEPENDS" ${ARGN})
    if(NOT ARG_TARGET)
        message(FATAL_ERROR "quelm_embed_resources: TARGET is required")
    endif()
    _quelm_absolute_paths(files ${ARG_FILES})
    _quelm_add_resource_library(${ARG_TARGET})
    _quelm_generate_resource_sources(${ARG_TARGET} "${CMAKE_CURRENT_SOURCE_DIR}" "${files}" "${ARG_DEPENDS}")
endfunction()

# quelm_add_resources(FILES <file>... [DEPENDS <target>...])
#
# Registers files for the plug-in's library, quelm_resources, from any folder
# of the project at any point of the configuration; the library's table is
# written once every folder has been read. Paths and DEPENDS as for
# quelm_embed_resources.
function(quelm_add_resources)
    cmake_parse_arguments(ARG "" "" "FILES;DEPENDS" ${ARGN})
    _quelm_absolute_paths(files ${ARG_FILES})
    set_property(GLOBAL APPEND PROPERTY QUELM_RESOURCE_FILES ${files})
    set_property(GLOBAL APPEND PROPERTY QUELM_RESOURCE_DEPENDS ${ARG_DEPENDS})
endfunction()

function(_quelm_finish_resources target target_dir)
    get_property(files GLOBAL PROPERTY QUELM_RESOURCE_FILES)
    get_property(depends GLOBAL PROPERTY QUELM_RESOURCE_DEPENDS)
    _quelm_generate_resource_sources(${target} "${target_dir}" "${files}" "${depends}")
endfunction()
