# Writes the package's copyright file: the head, then for each face model that
# is a link into another Debian package the file it copies and that package's
# paragraph on it, and the full text of every licence and notice file among
# the models.
#   cmake -DHEAD=copyright.in -DOUT=file -DMODELS="a;b;..." -P WriteCopyright.cmake

# The paragraph of a Debian copyright file that names the file, or "".
function(paragraph_naming copyright file result)
  set(${result} "" PARENT_SCOPE)
  if(NOT EXISTS "${copyright}")
    return()
  endif()
  file(READ "${copyright}" text)
  get_filename_component(name "${file}" NAME)
  string(FIND "${text}" "${name}" at)
  if(at LESS 0)
    return()
  endif()
  string(SUBSTRING "${text}" 0 ${at} before)
  string(FIND "${before}" "\n\n" start REVERSE)
  math(EXPR start "${start} + 2")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n\n" length)
  string(SUBSTRING "${rest}" 0 ${length} paragraph)
  set(${result} "${paragraph}\n" PARENT_SCOPE)
endfunction()

file(READ "${HEAD}" text)
foreach(model IN LISTS MODELS)
  get_filename_component(name "${model}" NAME)
  if(IS_SYMLINK "${model}")
    file(REAL_PATH "${model}" source)
    execute_process(COMMAND dpkg-query -S "${source}" OUTPUT_VARIABLE owner ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    string(APPEND text "\n---- ${name} ----\n\nA copy of ${source}")
    if(owner)
      paragraph_naming("/usr/share/doc/${owner}/copyright" "${source}" paragraph)
      string(APPEND text " from the Debian package ${owner}, whose copyright file says:\n\n${paragraph}")
    else()
      string(APPEND text ".\n")
    endif()
  elseif(name MATCHES "\\.(LICENSE|NOTICE)$")
    file(READ "${model}" licence)
    string(APPEND text "\n---- ${name} ----\n\n${licence}")
  endif()
endforeach()
file(WRITE "${OUT}" "${text}")
