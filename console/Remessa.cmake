# Remessa generation and the router and Visilog list export: logic without widgets, so that the
# tests drive it without a window.
add_library(zerix_remessa STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RegistrosRemessa.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportacaoListas.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportacaoListas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeracaoRemessa.h
  ${CMAKE_CURRENT_LIST_DIR}/GeracaoRemessa.cpp)
target_include_directories(zerix_remessa PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_remessa
  PUBLIC zerix_plugin_base zerix_banco zerix_interacao zerix_monitoramento
  PRIVATE zerix_routing zerix_planilha zerix_texto)

target_link_libraries(zerix_console PUBLIC zerix_remessa)

# The console's side: "&Gerar" over the grids, and the batch command "gerar".
target_sources(zerix_console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GeracaoRemessaConsole.h
  ${CMAKE_CURRENT_LIST_DIR}/GeracaoRemessaConsole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoteRemessa.h
  ${CMAKE_CURRENT_LIST_DIR}/LoteRemessa.cpp)
# "&Gerar" runs the SEFAZ check of the ticked orders' customers first.
target_link_libraries(zerix_console PUBLIC zerix_registry_telas)
