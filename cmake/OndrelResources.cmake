# ondrel_add_resources(target MODULE NAME SCRIPT file.rc [NAMESPACE ns] [VERSION_ONLY])
# Compiles a module's resource script into C++ and builds it into the target,
# which then registers its resources under NAME when it is loaded. With
# NAMESPACE, the target's code also gets <script>_strings.h: one constant in
# namespace ns for each string the script names (`15042 kReplyClosing,
# "221 ..."`), on the target's own include path only. With VERSION_ONLY the
# target gets only the script's version resource, in its file's version
# section, and needs no platform (a program that links none of the suite's
# libraries).
function(ondrel_add_resources target)
  cmake_parse_arguments(R "VERSION_ONLY" "MODULE;SCRIPT;NAMESPACE" "" ${ARGN})
  get_filename_component(script_name ${R_SCRIPT} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.d)
  set(header_arguments "")
  set(mode_arguments "")
  if(R_VERSION_ONLY)
    set(mode_arguments --version-only)
  endif()
  set(header "")
  if(R_NAMESPACE)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_strings)
    file(MAKE_DIRECTORY ${folder})
    target_include_directories(${target} PRIVATE ${folder})
    set(header ${folder}/${script_name}_strings.h)
    set(header_arguments --strings-header ${header} --namespace ${R_NAMESPACE})
  endif()
  add_custom_command(
    OUTPUT ${output}
    BYPRODUCTS ${header}
    COMMAND ondrel_rc --module ${R_MODULE} --output ${output} --depfile ${depfile} ${mode_arguments} ${header_arguments} ${R_SCRIPT}
    DEPENDS ondrel_rc ${R_SCRIPT}
    DEPFILE ${depfile}
    COMMENT "Compiling resources of ${R_MODULE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output} ${header})
endfunction()
