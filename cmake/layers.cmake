# The subsystem layers of the player, lowest first, as veld_layer declares them.
set(VELD_LAYERS "")

# veld_layer(name [below]): the library veld_<name> from src/<name>/, linking
# the layer below it. Its include folder links in src/<layer> for this layer
# and every one declared before it, so including a higher layer fails to build.
function(veld_layer name)
  set(below ${ARGN})
  list(APPEND VELD_LAYERS ${name})
  set(VELD_LAYERS ${VELD_LAYERS} PARENT_SCOPE)
  set(incdir ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${incdir})
  # Links left from an earlier order of the layers would open a way up.
  file(GLOB oldlinks ${incdir}/*)
  foreach(link ${oldlinks})
    get_filename_component(linkname ${link} NAME)
    if(NOT linkname IN_LIST VELD_LAYERS)
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(layer ${VELD_LAYERS})
    if(NOT EXISTS ${incdir}/${layer})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${incdir}/${layer} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/src/main/main\\.cpp$")
  # Sources of a private part (see veld_private_part) are compiled apart.
  foreach(part ${VELD_PRIVATE_SOURCES})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${part})
  endforeach()
  add_library(veld_${name} STATIC ${sources})
  target_include_directories(veld_${name} PUBLIC ${incdir})
  if(below)
    target_link_libraries(veld_${name} PUBLIC veld_${below})
  endif()
endfunction()

# veld_private_part(layer part deps sources...): sources of a layer compiled
# apart with the headers of deps (a ;-list of targets), which the rest of the
# layer and everything above it never see; only their link flags pass on. The
# sources must also be listed in VELD_PRIVATE_SOURCES before the layer is made.
function(veld_private_part layer part deps)
  set(sources ${ARGN})
  list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/)
  add_library(veld_${layer}_${part} OBJECT ${sources})
  target_include_directories(veld_${layer}_${part} PRIVATE
    $<TARGET_PROPERTY:veld_${layer},INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(veld_${layer}_${part} PRIVATE ${deps})
  target_sources(veld_${layer} PRIVATE $<TARGET_OBJECTS:veld_${layer}_${part}>)
  foreach(dep ${deps})
    target_link_libraries(veld_${layer} PRIVATE $<LINK_ONLY:${dep}>)
  endforeach()
endfunction()
