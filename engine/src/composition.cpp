#include "pradelo/engine/composition.hpp"
