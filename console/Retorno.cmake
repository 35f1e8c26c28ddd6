# Return processing and the "Roteirizados" tab: logic without widgets, so that the tests and the
# batch commands drive it without a window.
add_library(zerix_retorno STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProcessamentoRetorno.h
  ${CMAKE_CURRENT_LIST_DIR}/ProcessamentoRetorno.cpp)
target_include_directories(zerix_retorno PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_retorno PUBLIC zerix_banco zerix_interacao zerix_saida zerix_importacao_rotas zerix_visilog zerix_monitoramento Qt6::Core)

# The console's side (RoteirizadosConsole: its handlers of "&Processar Retorno" and the
# "Roteirizados" tab) and the batch commands retorno, roteirizados, desfazer, romaneios and
# crossdocking.
target_sources(zerix_console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RoteirizadosConsole.h
  ${CMAKE_CURRENT_LIST_DIR}/RoteirizadosConsole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoteRetorno.h
  ${CMAKE_CURRENT_LIST_DIR}/LoteRetorno.cpp)
target_link_libraries(zerix_console PUBLIC
  zerix_retorno zerix_crossdocking zerix_roteirizados_detalhes zerix_importacao_rotas_telas)
