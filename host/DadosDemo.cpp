#include "host/DadosDemo.h"

void criaDadosDemo(const BancoDados&) {}
