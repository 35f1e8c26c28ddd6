# The inconsistency window and the importer forms the console creates for a run.
add_library(zerix_importacao_rotas_telas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/U_InconsistenciasRotas.cpp)
target_include_directories(zerix_importacao_rotas_telas PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_importacao_rotas_telas PUBLIC zerix_importacao_rotas zerix_visilog zerix_plugin_base zerix_grade Qt6::Widgets)
