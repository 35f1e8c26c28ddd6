# The trip actions of a manifest: the batch command "viagem" and the host's "Monitoramento de
# Viagem" entry ("monitoramento"), both over the trip-monitoring screen's logic.
target_sources(zerix_console PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LoteViagem.h
  ${CMAKE_CURRENT_LIST_DIR}/LoteViagem.cpp)
