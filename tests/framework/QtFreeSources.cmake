# Fails when a source file of the given folders includes a Qt header: the
# dialogs and the framework's core are written against the framework alone,
# so that another backend can carry them. Not recursive: qt/ is the backend.
#   cmake -DROOT=<source root> -DFOLDERS="ui;platform/framework" -P QtFreeSources.cmake

set(qt_include "#[ \t]*include[ \t]*[<\"](Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*[>\"]|q[a-z0-9_]+\\.h[>\"])")
set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "no sources in ${folder}: the check would pass without looking")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${qt_include}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH name "${ROOT}" "${source}")
      string(APPEND found "\n  ${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Qt headers where no Qt belongs:${found}")
endif()
