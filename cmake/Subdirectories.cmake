# project_add_subdirectories(DIR...): adds the folders named, in that order.
# Folders are listed, never found, so what builds is what the lists say.
function(project_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# project_check_subdirectories(AREA...): stops the configuration when a
# folder below one of the areas has a CMakeLists.txt that no list adds, so
# a folder left out of its list cannot drop out of the build unnoticed.
function(_project_added_folders dir out)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all ${children})
  foreach(child IN LISTS children)
    _project_added_folders(${child} below)
    list(APPEND all ${below})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(project_check_subdirectories)
  _project_added_folders(${CMAKE_SOURCE_DIR} added)
  foreach(area IN LISTS ARGN)
    file(GLOB_RECURSE lists ${CMAKE_SOURCE_DIR}/${area}/CMakeLists.txt)
    foreach(list IN LISTS lists)
      get_filename_component(dir ${list} DIRECTORY)
      if(NOT dir IN_LIST added)
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${dir})
        message(FATAL_ERROR "${name} has a CMakeLists.txt that no project_add_subdirectories list adds")
      endif()
    endforeach()
  endforeach()
endfunction()
