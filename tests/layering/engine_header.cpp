// Built with the engine layer's include folders: its own headers are found.
#include "platform/core/World.h"
