# Visilog's route web service: the messages alone (SOAP envelope, reply and routes JSON readers;
# no transport, no database, fuzzable), the SOAP client and the route import.
add_library(zerix_mensagens_visilog STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MensagensVisilog.cpp)
target_include_directories(zerix_mensagens_visilog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_mensagens_visilog PUBLIC Qt6::Core PRIVATE nlohmann_json::nlohmann_json)

add_library(zerix_visilog STATIC
  ${CMAKE_CURRENT_LIST_DIR}/U_RoterizacaoVisilogWS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_ImportacaoVisilogRotas.cpp)
target_include_directories(zerix_visilog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerix_visilog PUBLIC zerix_mensagens_visilog zerix_importacao_rotas zerix_banco
  PRIVATE nlohmann_json::nlohmann_json)
if(TARGET zerix_http)
  target_link_libraries(zerix_visilog PUBLIC zerix_http)
endif()
