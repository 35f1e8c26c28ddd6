# Details of a route return: its manifests and orders and the cross-docking switch (logic without
# widgets, used by the batch commands too) and the details dialog.
add_library(zerix_crossdocking STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CrossDocking.h
  ${CMAKE_CURRENT_LIST_DIR}/CrossDocking.cpp)
target_include_directories(zerix_crossdocking PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_crossdocking PUBLIC zerix_banco zerix_interacao zerix_saida Qt6::Core Qt6::Sql)

add_library(zerix_roteirizados_detalhes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/U_RoteirizadosDetalhes.h
  ${CMAKE_CURRENT_LIST_DIR}/U_RoteirizadosDetalhes.cpp)
target_include_directories(zerix_roteirizados_detalhes PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_roteirizados_detalhes PUBLIC zerix_crossdocking zerix_plugin_base zerix_grade Qt6::Widgets)
