# Route-file import (PathFind, Roadnet): the file readers alone (no database, fuzzable) and the
# route-to-manifest import with its window.
add_library(zerix_leitura_rotas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LeituraArquivoRota.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArquivoPathFind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArquivoRoadnet.cpp)
target_include_directories(zerix_leitura_rotas PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_leitura_rotas PUBLIC zerix_texto Qt6::Core)

add_library(zerix_importacao_rotas STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ResumoImportacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotaRomaneio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_ImportacaoPathFindRotas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_ImportacaoRoadnetRotas.cpp)
target_include_directories(zerix_importacao_rotas PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_importacao_rotas PUBLIC zerix_leitura_rotas zerix_plugin_base zerix_banco Qt6::Sql)

