# Initial loads of the "Carga Inicial" tab: logic without widgets, so that the tests and the batch
# commands drive it without a window.
add_library(zerix_carga STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CargaInicial.h
  ${CMAKE_CURRENT_LIST_DIR}/CargaInicial.cpp)
target_include_directories(zerix_carga PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_carga PUBLIC zerix_plugin_base zerix_banco zerix_interacao zerix_routing zerix_monitoramento Qt6::Core)

# The batch command "carga".
target_sources(zerix_console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LoteCarga.h
  ${CMAKE_CURRENT_LIST_DIR}/LoteCarga.cpp)
target_link_libraries(zerix_console PUBLIC zerix_carga)

# The tab on the console's widgets.
target_sources(zerix_console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CargaInicialConsole.h
  ${CMAKE_CURRENT_LIST_DIR}/CargaInicialConsole.cpp)
