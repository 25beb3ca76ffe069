# Embeds page scripts (.js files) and the shell's own pages (.html) into a library at build time.
# Each file foo_bar.js becomes tallyhop::embedded::foo_bar_js (foo_bar.html: foo_bar_html), a
# std::string_view, declared in <embedded/<name>_scripts.h>.

set(_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_scripts_run.cmake")

function(tallyhop_embed_scripts out name)
    set(_header "${TALLYHOP_GENERATED}/embedded/${name}_scripts.h")
    set(_source "${TALLYHOP_GENERATED}/embedded/${name}_scripts.cpp")
    string(REPLACE ";" "|" _files "${ARGN}")
    add_custom_command(
        OUTPUT "${_header}" "${_source}"
        COMMAND ${CMAKE_COMMAND} "-DFILES=${_files}" "-DHEADER=${_header}" "-DSOURCE=${_source}"
                "-DINCLUDE=embedded/${name}_scripts.h"
                -P "${_EMBED_SCRIPT}"
        DEPENDS ${ARGN} "${_EMBED_SCRIPT}"
        COMMENT "Embedding the ${name} page scripts"
        VERBATIM)
    set(${out} "${_header}" "${_source}" PARENT_SCOPE)
endfunction()
