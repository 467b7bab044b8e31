# ondrel_add_resources(target MODULE NAME SCRIPT file.rc)
# Compiles a module's resource script into C++ and builds it into the target,
# which then registers its resources under NAME when it is loaded.
function(ondrel_add_resources target)
  cmake_parse_arguments(R "" "MODULE;SCRIPT" "" ${ARGN})
  get_filename_component(script_name ${R_SCRIPT} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.d)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ondrel_rc --module ${R_MODULE} --output ${output} --depfile ${depfile} ${R_SCRIPT}
    DEPENDS ondrel_rc ${R_SCRIPT}
    DEPFILE ${depfile}
    COMMENT "Compiling resources of ${R_MODULE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
