// Built with the engine layer's include folders: a game header is not found, so this must not compile.
#include "garage/CarSelect.h"
