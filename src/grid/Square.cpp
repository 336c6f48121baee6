#include "grid/Square.h"

// Square is plain data; its behaviour lives in PathManager and in the creatures that stand on it.
